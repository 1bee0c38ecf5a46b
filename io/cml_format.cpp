#include "io/file_atom.h"
#include "io/finfo.h"
#include "io/my_getline.h"
#include "io/save_text.h"
#include "io/token_numbers.h"
#include "io/written_atoms.h"
#include "model/atom.h"
#include "model/coordbonds.h"
#include "model/elements.h"
#include "model/tokenizer.h"

#include <QFile>
#include <fstream>
#include <iostream>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

// A line-oriented subset of the Chemical Markup Language: one molecule
// element per structure with an atomArray (identifier, element symbol,
// x3/y3/z3) and a bondArray (two atom references and an order), each atom
// and bond element on a line of its own, and the formal charge of every
// charged atom (formalCharge). The reader also takes the forms
// other programs write: self-closing elements, atomRefs2 and letter orders.

namespace {
bool contains(const std::string& line, const char* text)
{
    return line.find(text) != std::string::npos;
}

// The text as an attribute value: markup characters become entities and the
// control characters that XML does not allow become blanks, so that every
// file written is well-formed and the element stays on one line. The slash
// is written as a character reference too, so that no title reads as the
// end tag a line-oriented reader looks for.
std::string xml_attribute(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        case '/': out += "&#47;"; break;
        case '\t': out += "&#9;"; break;
        case '\n': out += "&#10;"; break;
        case '\r': out += "&#13;"; break;
        default:
            out += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
        }
    }
    return out;
}

int cml_order(const std::string& token)
{
    if (token == "S" || token == "A")
        return 1;
    if (token == "D")
        return 2;
    return int_or_zero(token);
}

// The model atom made for the element whose identifier is ref (the last
// one of that name), -1 when there is none or its element was not made.
int referenced_atom(const std::vector<std::string>& ids, const std::vector<int>& made, const std::string& ref)
{
    for (std::size_t k = ids.size(); k-- > 0;) {
        if (ids[k] == ref)
            return made[k];
    }
    return -1;
}
}  // namespace

void Finfo::write_cml(std::string filename)
{
    const WrittenAtoms written(*atom);
    std::ostringstream out;
    out.imbue(std::locale::classic());
    if (!get_append())
        out << "<?xml version=\"1.0\"?>\n";
    out << "<molecule title=\" " << xml_attribute(atom->get_struct_title()) << "\">\n<atomArray>\n";
    for (int k = 0; k < written.count(); ++k) {
        const int i = written.atom(k);
        out << "<atom id=\"" << k << "\" elementType=\"" << get_element_name(atom->get_atomnum(i)) << '"';
        if (const int q = written.charge(k); q != 0)
            out << " formalCharge=\"" << q << '"';
        out << " x3=\"" << atom->get_x(i) << "\" y3=\"" << atom->get_y(i) << "\" z3=\"" << atom->get_z(i)
            << "\"></atom>\n";
    }
    out << "</atomArray>\n<bondArray>\n";
    // Every bond once, coordination bonds (order 9) included, whatever slot
    // it sits in.
    for (int k = 0; k < written.count(); ++k) {
        for (const Partner p : atom->partners(written.atom(k))) {
            const int q = written.position(p.atom);
            if (q > k)
                out << "<bond atomRef1=\"" << k << "\" atomRef2=\"" << q << "\" order=\"" << p.order
                    << "\"></bond>\n";
        }
    }
    out << "</bondArray>\n</molecule>\n";
    save_text(filename, out.str(), get_append());
}

void Finfo::read_cml(std::string filename, int n)
{
    std::ifstream in(QFile::encodeName(QString::fromStdString(filename)).toStdString(), std::ios::binary);
    if (!in) {
        std::cout << "Error opening cml file \n";
        return;
    }
    std::string line;
    if (!my_getline(in, line) || !contains(line, "<?xml")) {
        std::cout << "This does not appear to be an XML file\n";
        return;
    }
    for (int found = 0; n > 1 && found < n && my_getline(in, line);) {
        if (contains(line, "<molecule"))
            ++found;
    }
    const int first = atom->get_natom();
    // The identifiers in the order their elements were met, and the model
    // atom each one made (-1 when its element is unknown), so that bonds
    // never land on atoms other than the ones the file names.
    std::vector<std::string> ids;
    std::vector<int> made;
    while (my_getline(in, line) && !contains(line, "/molecule")) {
        if (contains(line, "<atomArray>")) {
            ids.clear();
            made.clear();
            while (my_getline(in, line) && !contains(line, "</atomArray>")) {
                if (!contains(line, "<atom "))
                    continue;
                const std::vector<std::string> t = Tokenizer(line, XML_DELIMITERS).split();
                FileAtom a;
                bool named = false;
                for (std::size_t k = 0; k < t.size(); ++k) {
                    const bool next = k + 1 < t.size();
                    if (t[k] == "id=" && next) {
                        ids.push_back(t[++k]);
                        made.push_back(-1);
                        named = true;
                    } else if (t[k] == "elementType=" && next) {
                        a.symbol = t[++k];
                    } else if (t[k] == "formalCharge=" && next) {
                        a.charge = int_or_zero(t[++k]);
                    } else if ((t[k] == "x3=" || t[k] == "y3=" || t[k] == "z3=") && next) {
                        double& axis = t[k][0] == 'x' ? a.x : t[k][0] == 'y' ? a.y : a.z;
                        axis = double_or_zero(t[++k]);
                    } else if (t[k] == "/" || t[k] == "/atom") {
                        const int before = atom->get_natom();
                        if (make_file_atom(*atom, a) && named)
                            made.back() = before;
                        a = FileAtom();
                        named = false;
                    }
                }
            }
        } else if (contains(line, "<bondArray>")) {
            while (my_getline(in, line) && !contains(line, "</bondArray>")) {
                if (!contains(line, "<bond"))
                    continue;
                const std::vector<std::string> t = Tokenizer(line, XML_DELIMITERS).split();
                std::string refs[2];
                int order = 0;
                for (std::size_t k = 0; k < t.size(); ++k) {
                    const bool next = k + 1 < t.size();
                    if (t[k] == "atomRefs2=" && k + 2 < t.size()) {
                        refs[0] = t[k + 1];
                        refs[1] = t[k + 2];
                        k += 2;
                    } else if (t[k] == "atomRef=" && next) {
                        refs[refs[0].empty() ? 0 : 1] = t[++k];
                    } else if ((t[k] == "atomRef1=" || t[k] == "atomRef2=") && next) {
                        const int which = t[k] == "atomRef1=" ? 0 : 1;
                        refs[which] = t[++k];
                    } else if (t[k] == "order=" && next) {
                        order = cml_order(t[++k]);
                    } else if (t[k] == "/" || t[k] == "/bond") {
                        const int i = referenced_atom(ids, made, refs[0]);
                        const int j = referenced_atom(ids, made, refs[1]);
                        if (i >= first && j >= first && i != j)
                            make_read_bond(*atom, i, j, order);
                        refs[0].clear();
                        refs[1].clear();
                        order = 0;
                    }
                }
            }
            break;
        }
    }
}
