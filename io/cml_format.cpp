#include "io/file_atom.h"
#include "io/atom_lines.h"
#include "io/finfo.h"
#include "io/hydrogen_isotopes.h"
#include "io/my_getline.h"
#include "io/save_text.h"
#include "io/token_numbers.h"
#include "io/written_atoms.h"
#include "model/atom.h"
#include "model/coordbonds.h"
#include "model/elements.h"
#include "model/messages.h"
#include "model/tokenizer.h"

#include <QFile>
#include <algorithm>
#include <fstream>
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
    if (token == "T")
        return 3;
    return token_int_or_zero(token);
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
        const Eigen::Vector3d r = written_position(*atom, i);
        out << " x3=\"" << r.x() << "\" y3=\"" << r.y() << "\" z3=\"" << r.z()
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

namespace {
// One molecule element as read, before any of it enters the model.
struct CmlMolecule {
    std::vector<FileAtom> atoms;
    std::vector<std::string> ids;  // per atom, "" when it has none
    struct Bond {
        std::string refs[2];
        int order;
    };
    std::vector<Bond> bonds;
    HydrogenIsotopes isotopes;
    std::string error;  // empty when the molecule can be used
};

// An atom or bond element may spread its attributes over several lines;
// it ends at its "/>" or end tag.
void read_atoms(std::istream& in, CmlMolecule& m)
{
    std::string line;
    FileAtom a;
    std::string id;
    bool open = false;
    while (my_getline(in, line) && !contains(line, "</atomArray>")) {
        if (!open && !contains(line, "<atom"))
            continue;
        const std::vector<std::string> t = Tokenizer(line, XML_DELIMITERS).split();
        for (std::size_t k = 0; k < t.size(); ++k) {
            const bool next = k + 1 < t.size();
            if (t[k] == "atom") {
                open = true;
            } else if (t[k] == "id=" && next) {
                id = t[++k];
            } else if (t[k] == "elementType=" && next) {
                a.symbol = m.isotopes.plain(t[++k]);
            } else if (t[k] == "formalCharge=" && next) {
                if (!token_int(t[++k], a.charge)) {
                    m.error = "atom " + std::to_string(m.atoms.size() + 1) + " has the formal charge \"" + t[k] +
                              "\", which is no whole number";
                    return;
                }
            } else if ((t[k] == "x3=" || t[k] == "y3=" || t[k] == "z3=") && next) {
                double& axis = t[k][0] == 'x' ? a.x : t[k][0] == 'y' ? a.y : a.z;
                // "nan" or "inf" would put the atom at the origin unseen.
                if (!token_double(t[++k], axis)) {
                    m.error = "atom " + std::to_string(m.atoms.size() + 1) + " has the coordinate \"" + t[k] +
                              "\", which is no number";
                    return;
                }
            } else if ((t[k] == "/" || t[k] == "/atom") && open) {
                m.atoms.push_back(a);
                m.ids.push_back(id);
                a = FileAtom();
                id.clear();
                open = false;
            }
        }
    }
}

void read_bonds(std::istream& in, CmlMolecule& m)
{
    std::string line;
    CmlMolecule::Bond b{{}, 0};
    bool open = false;
    while (my_getline(in, line) && !contains(line, "</bondArray>")) {
        if (!open && !contains(line, "<bond"))
            continue;
        const std::vector<std::string> t = Tokenizer(line, XML_DELIMITERS).split();
        for (std::size_t k = 0; k < t.size(); ++k) {
            const bool next = k + 1 < t.size();
            if (t[k] == "bond") {
                open = true;
            } else if (t[k] == "atomRefs2=" && k + 2 < t.size()) {
                b.refs[0] = t[k + 1];
                b.refs[1] = t[k + 2];
                k += 2;
            } else if (t[k] == "atomRef=" && next) {
                b.refs[b.refs[0].empty() ? 0 : 1] = t[++k];
            } else if ((t[k] == "atomRef1=" || t[k] == "atomRef2=") && next) {
                const int which = t[k] == "atomRef1=" ? 0 : 1;
                b.refs[which] = t[++k];
            } else if (t[k] == "order=" && next) {
                b.order = cml_order(t[++k]);
            } else if ((t[k] == "/" || t[k] == "/bond") && open) {
                m.bonds.push_back(b);
                b = CmlMolecule::Bond{{}, 0};
                open = false;
            }
        }
    }
}

// The atom (from 0) whose identifier is ref (the last one of that name),
// -1 when there is none.
int referenced_atom(const std::vector<std::string>& ids, const std::string& ref)
{
    for (std::size_t k = ids.size(); k-- > 0;) {
        if (!ids[k].empty() && ids[k] == ref)
            return static_cast<int>(k);
    }
    return -1;
}
}  // namespace

void Finfo::read_cml(std::string filename, int n)
{
    std::ifstream in(QFile::encodeName(QString::fromStdString(filename)).toStdString(), std::ios::binary);
    if (!in) {
        message_note("Cannot open the CML file " + filename);
        return;
    }
    std::string line;
    if (!my_getline(in, line) || !contains(line, "<?xml")) {
        message_box(MSG_WARNING, "CML File",
                    filename + " cannot be read: it does not begin as an XML file does (<?xml).\n"
                               "The current structure is unchanged.");
        return;
    }
    int found = 0;
    while (n > 1 && found < n && my_getline(in, line)) {
        if (contains(line, "<molecule"))
            ++found;
    }
    if (n > 1 && found < n)
        return;
    CmlMolecule m;
    bool bonds_read = false, closed = false;
    while (m.error.empty() && !closed && my_getline(in, line)) {
        if (contains(line, "/molecule")) {
            closed = true;
        } else if (!bonds_read && contains(line, "<atomArray>")) {
            // Bonds name the atoms of the last array.
            std::fill(m.ids.begin(), m.ids.end(), std::string());
            read_atoms(in, m);
        } else if (!bonds_read && contains(line, "<bondArray>")) {
            read_bonds(in, m);
            bonds_read = true;
        }
    }
    // A molecule without its end was cut short, perhaps inside an atom or
    // a bond, and would be read as a smaller one.
    if (m.error.empty() && !closed)
        m.error = "it ends before the end of its molecule element (</molecule>), after " +
                  std::to_string(m.atoms.size()) + (m.atoms.size() == 1 ? " atom" : " atoms") +
                  " and " + std::to_string(m.bonds.size()) + (m.bonds.size() == 1 ? " bond" : " bonds") +
                  "; the file is cut short";
    // Bonds join the atoms their identifiers name, never others.
    std::vector<std::pair<int, int>> pairs;
    std::vector<int> orders;
    for (const CmlMolecule::Bond& b : m.bonds) {
        const int i = referenced_atom(m.ids, b.refs[0]);
        const int j = referenced_atom(m.ids, b.refs[1]);
        if (i >= 0 && j >= 0 && i != j) {
            pairs.emplace_back(i, j);
            orders.push_back(b.order);
        }
    }
    if (const int over = overbonded_atom(m.atoms.size(), pairs); m.error.empty() && over >= 0)
        m.error = overbonded_reason(over);
    // A damaged molecule leaves the model as it was.
    if (!m.error.empty()) {
        message_box(MSG_WARNING, "CML File",
                    "Structure " + std::to_string(n < 1 ? 1 : n) + " of " + filename + " cannot be read: " + m.error +
                        ".\nThe current structure is unchanged.");
        return;
    }
    // An element the table does not know makes no atom, and takes no
    // bonds; the user is told which.
    std::vector<int> made(m.atoms.size(), -1);
    std::vector<std::string> left_out;
    for (std::size_t k = 0; k < m.atoms.size(); ++k) {
        const int before = atom->get_natom();
        if (make_file_atom(*atom, m.atoms[k]))
            made[k] = before;
        else
            left_out.push_back("atom " + std::to_string(k + 1) + ": " + m.atoms[k].symbol);
    }
    for (std::size_t k = 0; k < pairs.size(); ++k) {
        const auto [i, j] = pairs[k];
        if (made[i] >= 0 && made[j] >= 0)
            make_read_bond(*atom, made[i], made[j], orders[k]);
    }
    m.isotopes.note("CML File", filename);
    report_left_out("CML File", filename, left_out);
}
