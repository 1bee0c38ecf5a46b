/*
 * Writes the model as fixed-column MM3 cards and reads such cards back as atoms added to the
 * model. The writer sorts the bonds into two lists, checks every number against its column and
 * only then builds the text, which is saved in one step. The reader follows the cards in the same
 * order, since each card's counts and flags say which cards come next, and it collects all atoms
 * before it makes the first one. Column numbers in the reader count from 0 and must be changed
 * together with the widths in the writer.
 */
#include "io/coordinate_width.h"
#include "io/finfo.h"
#include "io/my_getline.h"
#include "io/save_text.h"
#include "io/token_numbers.h"
#include "io/written_atoms.h"
#include "forcefield/parameters.h"
#include "model/atom.h"
#include "model/messages.h"

#include <QFile>
#include <algorithm>
#include <fstream>
#include <iomanip>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

// MM3 input files: fixed-column cards with the atom count, the pi-atom
// marks, the connectivity and one card per atom with x, y, z and its MM3
// atom type. The reader takes the cards' columns exactly as the writer fills
// them, and the writer refuses a structure whose numbers would not fit their
// columns, so that every file written reads back as it was.

namespace {
const char* const BOX = "MM3 File";
// The bit of an atom's flags that marks it as a pi atom, tested by the writer and set by the
// reader.
constexpr int PI_MARK = 0x1;
constexpr std::size_t TITLE_WIDTH = 60;
// Card 2 marks atoms 1 to 60, card 2a atoms 61 to 140; no card goes further.
constexpr int PI_CARD = 60;
constexpr int PI_CONTINUATION = 80;
constexpr int PI_LIMIT = PI_CARD + PI_CONTINUATION;
constexpr int PAIRS_PER_CARD = 8;
// The widest numbers the count fields and the type column hold.
constexpr int MAX_ATOMS = 9999;
constexpr int MAX_CONNECTED = 9999;
constexpr int MAX_ATTACHED = 99999;
constexpr int MAX_TYPE = 99999;
// The minus sign takes one of the type column's five places, hence one digit fewer than in
// MAX_TYPE.
constexpr int MIN_TYPE = -9999;
constexpr int COORD_WIDTH = 10;
constexpr int COORD_DECIMALS = 5;

// The part of line [start, start + length) cut at the line's end, with the
// blanks before the number removed.
std::string mm_field(const std::string& line, int start, int length)
{
    // A line that ends before the field gives "", which the readers take as 0, so short cards are
    // accepted.
    if (start < 0 || length <= 0 || static_cast<std::size_t>(start) >= line.size())
        return "";
    std::string field = line.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(length));
    const std::size_t first = field.find_first_not_of(" \t");
    // Blanks after the number go as well, so "  12 " gives "12".
    return first == std::string::npos ? "" : field.substr(first, field.find_last_not_of(" \t") - first + 1);
}

// Whether the field holds a number, or nothing (which reads as 0).
bool mm_number(const std::string& line, int start, int length)
{
    const std::string field = mm_field(line, start, length);
    double value = 0.0;
    return field.empty() || token_double(field, value);
}

// The bonds of the written atoms, each once with the lower position first:
// a pair with an atom of one attachment is "attached", a pair of atoms with
// more is "connected"; an atom held only by coordination bonds is in neither.
struct Mm3Bonds {
    std::vector<std::pair<int, int>> connected;
    std::vector<std::pair<int, int>> attached;
};

// In ethane the C-C bond goes to `connected` and the six C-H bonds go to `attached`. Numbers are
// positions among the written atoms, counted from 1, and not model indices.
Mm3Bonds classify_bonds(const Atom& atom, const WrittenAtoms& written)
{
    Mm3Bonds bonds;
    for (int k = 0; k < written.count(); ++k) {
        const int i = written.atom(k);
        for (const Partner p : atom.partners(i)) {
            const int q = written.position(p.atom);
            // Each bond is met from both of its atoms; only the one with the lower position
            // records it.
            if (q <= k)
                continue;
            const int ni = atom.count_attachments_nolp(i);
            const int nj = atom.count_attachments_nolp(p.atom);
            if (ni < 1 || nj < 1)
                continue;
            if (ni == 1 || nj == 1)
                bonds.attached.emplace_back(k + 1, q + 1);
            else
                bonds.connected.emplace_back(k + 1, q + 1);
        }
    }
    return bonds;
}

// Why the structure cannot be written as MM3, or "" when it can.
std::string mm3_limits(const Atom& atom, const WrittenAtoms& written, const Mm3Bonds& bonds)
{
    if (written.count() > MAX_ATOMS)
        return "it has " + std::to_string(written.count()) + " atoms, and an MM3 file holds at most " +
               std::to_string(MAX_ATOMS) + ".";
    if (static_cast<int>(bonds.connected.size()) > MAX_CONNECTED || static_cast<int>(bonds.attached.size()) > MAX_ATTACHED)
        return "it has more bonds than the counts of an MM3 file can hold.";
    // k counts from 0, so the first atom refused as a pi atom is k = 140, which the message calls
    // atom 141.
    for (int k = 0; k < written.count(); ++k) {
        const int i = written.atom(k);
        const int type = atom.get_mm3_type(i);
        if (type > MAX_TYPE || type < MIN_TYPE)
            return "atom " + std::to_string(k + 1) + " has the MM3 type " + std::to_string(type) +
                   ", which does not fit the type column.";
        if (k >= PI_LIMIT && (atom.get_flags(i) & PI_MARK))
            return "atom " + std::to_string(k + 1) + " is a pi atom, and an MM3 file marks pi atoms among atoms 1 to " +
                   std::to_string(PI_LIMIT) + " only.";
    }
    return "";
}

// The result is `count` characters long even when there are fewer atoms, because the fields after
// the marks stand in fixed columns. Places without an atom hold F.
std::string pi_marks(const Atom& atom, const WrittenAtoms& written, int from, int count)
{
    std::string marks(static_cast<std::size_t>(count), 'F');
    for (int k = from; k < from + count && k < written.count(); ++k) {
        if (atom.get_flags(written.atom(k)) & PI_MARK)
            marks[static_cast<std::size_t>(k - from)] = 'T';
    }
    return marks;
}

// Ten pairs at eight per card give one card of eight and one of two; an empty list writes no card.
// The reader works out the same number of cards from the pair count alone.
void write_pairs(std::ostream& out, const std::vector<std::pair<int, int>>& pairs, int per_card)
{
    for (std::size_t k = 0; k < pairs.size(); ++k) {
        out << std::setw(5) << pairs[k].first << std::setw(5) << pairs[k].second;
        if ((k + 1) % static_cast<std::size_t>(per_card) == 0 || k + 1 == pairs.size())
            out << "\n";
    }
}

// The title fills the 60 columns before the counts: longer titles are cut
// (never inside a UTF-8 character), and line ends inside it become blanks
// so that it stays one card.
std::string title_card_text(std::string title)
{
    std::replace_if(title.begin(), title.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    if (title.size() > TITLE_WIDTH) {
        std::size_t cut = TITLE_WIDTH;
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut moves back to a byte
        // that starts one. With a two-byte character at bytes 59 and 60 it ends at 59, and one
        // blank fills the width again.
        while (cut > 0 && (static_cast<unsigned char>(title[cut]) & 0xC0) == 0x80)
            --cut;
        title.resize(cut);
    }
    title.resize(TITLE_WIDTH, ' ');
    return title;
}
}  // namespace

// An empty field gives 0, so callers that must tell a blank from a zero have to look at the field
// itself.
int Finfo::ReadMMInt(std::string line, int start, int length)
{
    return token_int_or_zero(mm_field(line, start, length));
}

double Finfo::ReadMMFloat(std::string line, int start, int length)
{
    return token_double_or_zero(mm_field(line, start, length));
}

void Finfo::write_mm3(std::string filename)
{
    const WrittenAtoms written(*atom);
    const Mm3Bonds bonds = classify_bonds(*atom, written);
    const std::string limit = mm3_limits(*atom, written, bonds);
    if (!limit.empty()) {
        message_box(MSG_WARNING, BOX,
                    "The structure cannot be saved as MM3 input: " + limit + "\nNothing was written.");
        return;
    }
    if (!coordinates_fit(*atom, written, COORD_WIDTH, BOX, "an MM3 file", COORD_DECIMALS))
        return;
    bool pi = false;
    // Set when a pi atom lies past the 60th, which calls for the continuation card.
    bool pi_beyond = false;
    for (int k = 0; k < written.count(); ++k) {
        if (atom->get_flags(written.atom(k)) & PI_MARK) {
            pi = true;
            pi_beyond = pi_beyond || k >= PI_CARD;
        }
    }
    std::ostringstream out;
    out.imbue(std::locale::classic());
    // The title's 60 columns put the pi flag in column 60 and the atom count in columns 61 to 64,
    // where read_mm3() looks for them.
    out << title_card_text(atom->get_struct_title()) << (pi ? 1 : 0) << std::setw(4) << written.count()
        << " 30 0 0  0999\n";
    if (pi) {
        // 60 marks and 19 fixed characters put the continuation flag in column 79.
        out << pi_marks(*atom, written, 0, PI_CARD) << "01 0 0 0 5 8 0 0000" << (pi_beyond ? 1 : 0) << "\n";
        if (pi_beyond)
            out << pi_marks(*atom, written, PI_CARD, PI_CONTINUATION) << "\n";
    }
    // The connected count fills columns 1 to 4 and the attached count columns 25 to 29.
    out << "0" << std::setw(4) << bonds.connected.size() << "     0.00008        " << std::setw(5)
        << bonds.attached.size() << "    0    0    0    0    0    0    1         1    0\n";
    // Connected pairs take a card each, attached pairs share one by eights; the reader relies on
    // both when it skips them.
    write_pairs(out, bonds.connected, 1);
    write_pairs(out, bonds.attached, PAIRS_PER_CARD);
    out << std::fixed << std::setprecision(COORD_DECIMALS);
    for (int k = 0; k < written.count(); ++k) {
        const int i = written.atom(k);
        const Eigen::Vector3d r = written_position(*atom, i);
        out << std::setw(COORD_WIDTH) << r.x() << std::setw(COORD_WIDTH) << r.y() << std::setw(COORD_WIDTH) << r.z()
            << std::setw(5) << atom->get_mm3_type(i) << "\n";
    }
    save_text(filename, out.str(), get_append());
}

void Finfo::read_mm3(std::string filename, int)
{
    std::ifstream in(QFile::encodeName(QString::fromStdString(filename)).toStdString(), std::ios::binary);
    if (!in) {
        message_note("Error opening " + filename + " in read_mm3");
        return;
    }
    std::string line;
    const bool titled = static_cast<bool>(my_getline(in, line));
    // Cards of 70 characters or fewer are not taken for a title card. The count comes from four
    // columns, so it cannot exceed 9999.
    const int count = titled && line.size() > 70 ? ReadMMInt(line, 61, 4) : 0;
    if (count < 1) {
        message_note("error reading number of atoms in MM3 file " + filename);
        return;
    }
    auto refuse = [&](const std::string& why) {
        message_box(MSG_WARNING, BOX,
                    filename + " cannot be read: " + why + "\nThe current structure is unchanged.");
    };
    std::vector<bool> marked(static_cast<std::size_t>(count), false);
    auto take_marks = [&](const std::string& card, int from, int width) {
        // Stops at the end of the card and at the atom count, so F marks that only fill up the
        // card are not stored, and atoms without a mark stay unmarked.
        for (int k = 0; k < width && k < static_cast<int>(card.size()) && from + k < count; ++k)
            marked[static_cast<std::size_t>(from + k)] = card[k] == 'T' || card[k] == 't';
    };
    if (ReadMMInt(line, 60, 1) == 1) {
        if (!my_getline(in, line))
            return refuse("the file ends before its card of pi atoms.");
        take_marks(line, 0, PI_CARD);
        // The flag stands on the card of marks just read, so it has to be looked at before the
        // next card replaces `line`.
        if (ReadMMInt(line, 79, 1) == 1) {
            if (!my_getline(in, line))
                return refuse("the file ends before its second card of pi atoms.");
            take_marks(line, PI_CARD, PI_CONTINUATION);
        }
    }
    if (!my_getline(in, line))
        return refuse("the file ends before its card of connectivity counts.");
    // A negative count is taken as 0, so that it cannot cancel cards of the other list in the sum
    // below.
    const int connected = std::max(0, ReadMMInt(line, 1, 4));
    const int attached = std::max(0, ReadMMInt(line, 25, 5));
    // Rounds up to whole cards: 10 attached pairs take 10 / 8 = 1 full card and one more for the
    // remaining 2.
    const int attached_cards = attached / PAIRS_PER_CARD + (attached % PAIRS_PER_CARD ? 1 : 0);
    // The pairs themselves are not stored; the cards are only passed over to reach the
    // coordinates.
    for (int k = 0; k < connected + attached_cards; ++k) {
        if (!my_getline(in, line))
            return refuse("the file ends inside its connectivity cards.");
    }
    struct Card {
        int type;
        double x, y, z;
        std::string symbol;
    };
    // Cards are gathered here first, so that a refusal at a later card leaves the model as it was.
    std::vector<Card> cards;
    for (int k = 0; k < count; ++k) {
        if (!my_getline(in, line))
            return refuse("the file ends after " + std::to_string(k) + " of its " + std::to_string(count) +
                          " coordinate cards.");
        // Parentheses become blanks instead of being removed, so the columns do not shift: a type
        // field of "(  1)" reads as 1.
        std::replace_if(line.begin(), line.end(), [](char c) { return c == '(' || c == ')'; }, ' ');
        // Tested before the conversion, which has no way to report an error: a blank coordinate
        // counts as 0, while text that is no number refuses the file.
        if (!mm_number(line, 0, 10) || !mm_number(line, 10, 10) || !mm_number(line, 20, 10))
            return refuse("coordinate card " + std::to_string(k + 1) + " holds a coordinate that is no number:\n" +
                          line);
        Card c{ReadMMInt(line, 30, 5), ReadMMFloat(line, 0, 10), ReadMMFloat(line, 10, 10),
               ReadMMFloat(line, 20, 10), ""};
        // Without a parameter set no type has a name, and the first card is refused.
        c.symbol = parameters ? parameters->atom_k->get_typename(c.type, Field::MM3) : "";
        if (c.symbol.empty())
            return refuse("coordinate card " + std::to_string(k + 1) + " has the MM3 type " +
                          std::to_string(c.type) + ", which is no MM3 atom type:\n" + line);
        cards.push_back(c);
    }
    // New atoms follow those already in the model, so mark k belongs to the atom at first + k.
    const int first = atom->get_natom();
    for (const Card& c : cards)
        atom->make_typed_atom(c.type, Field::MM3, c.x, c.y, c.z, c.symbol);
    for (int k = 0; k < count; ++k) {
        if (marked[static_cast<std::size_t>(k)] && first + k < atom->get_natom())
            atom->set_flags(first + k, PI_MARK);
    }
    atom->mopaco(first, atom->get_natom());
}
