/*
 * Checks CML writing and reading by passing small models through files and comparing the elements,
 * coordinates, bonds and formal charges that come back. Two helpers work apart from the code under
 * test: a Qt parse that judges whether a file is well-formed, and a column reader that takes the
 * expected values from an SD file. Reading adds to the atoms a model already has, so tests that
 * start from a filled model expect shifted indices. Atom indices count from 0, while the structure
 * number given to read_cml counts from 1.
 */
#include "tests/io/finfo_fixture.h"
#include "tests/io/format_fixture.h"
#include "tests/support/message_recorder.h"

#include "model/atom.h"

#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {
using Bonds = std::vector<std::tuple<int, int, int>>;

// Whether the file parses as XML to its end, and its molecule elements.
int well_formed_molecules(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    // A file that cannot be opened gives -1, the same answer as broken XML, so a caller that
    // expects 1 fails in both cases.
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    QXmlStreamReader xml(&file);
    int molecules = 0;
    // atEnd() also turns true after a parse error, so the loop ends on broken input too, and
    // hasError() then tells the two endings apart.
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("molecule"))
            ++molecules;
    }
    return xml.hasError() ? -1 : molecules;
}

// A molecule of an SD file as its V2000 columns state it.
struct SdfMolecule {
    std::vector<std::string> elements;
    // Three values for each atom in the order x, y, z, so atom i starts at 3 * i.
    std::vector<double> xyz;
    // Atom pairs counted from 0 with the smaller index first, then the bond order.
    Bonds bonds;
};

// Each pass takes the header, the counts line and as many atom and bond lines as the counts state.
// A number field that is blank or cut off makes std::stoi, std::stod or substr throw, so the input
// has to keep its columns. A file that cannot be opened gives an empty vector.
std::vector<SdfMolecule> sdf_molecules(const std::string& path)
{
    std::vector<SdfMolecule> molecules;
    std::ifstream in(path);
    std::string line;
    // Holds line by reference and so cuts from the line read last. Positions count from 0:
    // field(3, 3) is the fourth to sixth character.
    auto field = [&line](std::size_t at, std::size_t width) { return line.substr(at, width); };
    // After these four reads line holds the counts line. A file that ends within the header stops
    // the loop before a half-filled molecule is made.
    while (std::getline(in, line) && std::getline(in, line) && std::getline(in, line) && std::getline(in, line)) {
        SdfMolecule mol;
        // The counts are cut by width because they may touch: "100102" is 100 atoms and 102 bonds,
        // which splitting at blanks would take for one number.
        const int atoms = std::stoi(field(0, 3));
        const int bonds = std::stoi(field(3, 3));
        for (int k = 0; k < atoms && std::getline(in, line); ++k) {
            for (std::size_t c = 0; c < 3; ++c)
                mol.xyz.push_back(std::stod(field(10 * c, 10)));
            // Reading through a stream drops the padding of the field, so "C  " becomes "C".
            std::istringstream symbol(field(31, 3));
            mol.elements.emplace_back();
            symbol >> mol.elements.back();
        }
        for (int k = 0; k < bonds && std::getline(in, line); ++k) {
            // The file counts atoms from 1 and the model from 0: a line that starts with "  2  1
            // 1" becomes {0, 1, 1}.
            const int a = std::stoi(field(0, 3)) - 1;
            const int b = std::stoi(field(3, 3)) - 1;
            mol.bonds.emplace_back(std::min(a, b), std::max(a, b), std::stoi(field(6, 3)));
        }
        // Sorting makes the list independent of the order of the bond lines in the file.
        std::sort(mol.bonds.begin(), mol.bonds.end());
        molecules.push_back(mol);
        // Passes over properties and data items. The separator has to be the whole line; after it
        // the next pass starts on a header.
        while (std::getline(in, line) && line != "$$$$") {
        }
    }
    return molecules;
}

// Formaldehyde with a lone pair on the oxygen and a far coordinated sodium.
std::unique_ptr<TestModel> formaldehyde()
{
    // The lone pair sits at index 2, in the middle of the list, so leaving it out moves the index
    // of each atom after it.
    auto m = build_model({{"C", 0, 0, 0}, {"O", 1.21, 0, 0}, {"LP", 1.7, 0.4, 0, 20}, {"H", -0.55, 0.94, 0},
                          {"H", -0.55, -0.94, 0}, {"Na", 3.5, 0, 0}},
                         {{0, 1, 2}, {1, 2, 1}, {0, 3, 1}, {0, 4, 1}, {1, 5, 9}});
    m->atom.set_struct_title("formaldehyde");
    return m;
}

// Compares the whole text, so a change in attribute order, number format or line breaks fails
// here. The ids count only the atoms written: sodium is 5 in the model and 4 in the file, and its
// bond {1, 5, 9} is written between 1 and 4. The blank before the title is part of the expected
// text.
TEST(CmlFormat, WriteCml_LinesOfTheFile)
{
    QTemporaryDir dir;
    FormatModel m(formaldehyde());
    const std::string file = temp_path(dir, "h2co.cml");
    m.finfo->write_cml(file);
    EXPECT_EQ(read_text(QString::fromStdString(file)), "<?xml version=\"1.0\"?>\n"
                             "<molecule title=\" formaldehyde\">\n"
                             "<atomArray>\n"
                             "<atom id=\"0\" elementType=\"C\" x3=\"0\" y3=\"0\" z3=\"0\"></atom>\n"
                             "<atom id=\"1\" elementType=\"O\" x3=\"1.21\" y3=\"0\" z3=\"0\"></atom>\n"
                             "<atom id=\"2\" elementType=\"H\" x3=\"-0.55\" y3=\"0.94\" z3=\"0\"></atom>\n"
                             "<atom id=\"3\" elementType=\"H\" x3=\"-0.55\" y3=\"-0.94\" z3=\"0\"></atom>\n"
                             "<atom id=\"4\" elementType=\"Na\" x3=\"3.5\" y3=\"0\" z3=\"0\"></atom>\n"
                             "</atomArray>\n"
                             "<bondArray>\n"
                             "<bond atomRef1=\"0\" atomRef2=\"1\" order=\"2\"></bond>\n"
                             "<bond atomRef1=\"0\" atomRef2=\"2\" order=\"1\"></bond>\n"
                             "<bond atomRef1=\"0\" atomRef2=\"3\" order=\"1\"></bond>\n"
                             "<bond atomRef1=\"1\" atomRef2=\"4\" order=\"9\"></bond>\n"
                             "</bondArray>\n"
                             "</molecule>\n");
    EXPECT_EQ(m.atom().get_natom(), 6);  // the lone pair stays in the model
}

TEST(CmlFormat, WriteCml_TitlesWithMarkupStayWellFormed)
{
    QTemporaryDir dir;
    // Copied as they stand, these titles would end the attribute early, open or close tags, or put
    // in the character 0x01, which XML 1.0 does not allow even as a reference. The last one
    // already looks like an entity.
    const std::string titles[] = {"a < b & c > \"d\" 'e'", "</molecule><x", "tab\tline\nend\r\x01", "&amp;"};
    for (const std::string& title : titles) {
        SCOPED_TRACE(title);
        FormatModel m(formaldehyde());
        m.atom().set_struct_title(title);
        const std::string file = temp_path(dir, "title.cml");
        m.finfo->write_cml(file);
        EXPECT_EQ(well_formed_molecules(file), 1);
        // The read goes through read_cml as well, since a title could pass the Qt parse and still
        // mislead this reader. The title that comes back is not compared.
        FormatModel read;
        read.finfo->read_cml(file, 1);
        EXPECT_EQ(elements_of(read.atom()), std::vector<std::string>({"C", "O", "H", "H", "Na"}));
    }
}

TEST(CmlFormat, RoundTrip_AtomsToSixDigitsAndEveryBond)
{
    QTemporaryDir dir;
    FormatModel source(formaldehyde());
    source.atom().set_x(0, 1234.56789);
    // Atom 3 of the source is the first hydrogen. It becomes atom 2 in the file, which is why
    // get_y(2) is checked after the read.
    source.atom().set_y(3, -0.000123456789);
    const std::string file = temp_path(dir, "round.cml");
    source.finfo->write_cml(file);
    FormatModel read;
    read.finfo->read_cml(file, 1);
    Atom& a = read.atom();
    ASSERT_EQ(elements_of(a), std::vector<std::string>({"C", "O", "H", "H", "Na"}));
    // Six digits are counted from the first that is not zero: 1234.56789 comes back as 1234.57 and
    // -0.000123456789 as -0.000123457. EXPECT_DOUBLE_EQ allows four units in the last place, so a
    // reader that went through float would fail.
    EXPECT_DOUBLE_EQ(a.get_x(0), 1234.57);
    EXPECT_DOUBLE_EQ(a.get_y(2), -0.000123457);
    EXPECT_DOUBLE_EQ(a.get_x(4), 3.5);
    EXPECT_EQ(bonds_of(a), (Bonds{{0, 1, 2}, {0, 2, 1}, {0, 3, 1}, {1, 4, 9}}));
}

TEST(CmlFormat, WriteCml_AppendedStructuresAndReadingTheThird)
{
    QTemporaryDir dir;
    const std::string file = temp_path(dir, "three.cml");
    for (int k = 0; k < 3; ++k) {
        // The second element and the bond order change with k, so the third structure, C and N
        // with order 3, cannot be taken for one of the others.
        FormatModel m(build_model({{"C", 0, 0, 0}, {k == 2 ? "N" : "O", 1.2, 0, 0}}, {{0, 1, k + 1}}));
        // The first write starts the file and the next two add to it.
        m.finfo->set_append(k > 0);
        m.finfo->write_cml(file);
    }
    const std::vector<std::string> lines = lines_of(file);
    int declarations = 0;
    // XML allows the declaration only at the very start of a document, so an appended structure
    // must not bring its own. Each comparison adds 1 for a line that holds one.
    for (const std::string& line : lines)
        declarations += line.find("<?xml") != std::string::npos;
    EXPECT_EQ(declarations, 1);
    // The chlorine keeps index 0, so the atoms read become 1 and 2 and their bond {1, 2, 3}.
    FormatModel m(build_model({{"Cl", 9, 9, 9}}));
    m.finfo->read_cml(file, 3);
    EXPECT_EQ(elements_of(m.atom()), std::vector<std::string>({"Cl", "C", "N"}));
    EXPECT_EQ(bonds_of(m.atom()), (Bonds{{1, 2, 3}}));
}

TEST(CmlFormat, ReadCml_ElementFormsReferencesAndOrders)
{
    // One atom is self-closing and the other has an end tag. The ids are text such as "a1", so
    // bonds have to be matched by id and not by number.
    const std::string head = "<?xml version=\"1.0\"?>\n<molecule>\n<atomArray>\n"
                             "<atom id=\"a1\" elementType=\"C\" x3=\"0\" y3=\"0\" z3=\"0\"/>\n"
                             "<atom id=\"a2\" elementType=\"O\" x3=\"1.2\" y3=\"0\" z3=\"0\"></atom>\n"
                             "</atomArray>\n<bondArray>\n";
    struct Case {
        const char* bond;
        Bonds bonds;
    };
    // S, D and T give the orders 1, 2 and 3, and A gives 1. No bond comes from an unknown id, from
    // the same atom named twice or from a single atom. The line with atomRef twice is not
    // well-formed XML, so a strict parser would refuse what is accepted here.
    const Case cases[] = {
        {"<bond atomRefs2=\"a1 a2\" order=\"D\"/>", {{0, 1, 2}}},
        {"<bond atomRefs2=\"a2 a1\" order=\"S\"></bond>", {{0, 1, 1}}},
        {"<bond atomRef=\"a1\" atomRef=\"a2\" order=\"A\"/>", {{0, 1, 1}}},
        {"<bond atomRef1=\"a1\" atomRef2=\"a2\" order=\"3\"></bond>", {{0, 1, 3}}},
        {"<bond atomRefs2=\"a1 a2\" order=\"T\"/>", {{0, 1, 3}}},
        {"<bond atomRefs2=\"a1 a9\" order=\"1\"/>", {}},
        {"<bond atomRefs2=\"a1 a1\" order=\"1\"/>", {}},
        {"<bond atomRefs2=\"a1\"/>", {}},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bond);
        const std::string file = temp_file(dir, "forms.cml", head + c.bond + "\n</bondArray>\n</molecule>\n");
        FormatModel m;
        m.finfo->read_cml(file, 1);
        EXPECT_EQ(elements_of(m.atom()), std::vector<std::string>({"C", "O"}));
        EXPECT_DOUBLE_EQ(m.atom().get_x(1), 1.2);
        // Bonds of order 0 are left out of both lists, so they do not count for or against a case.
        Bonds made;
        for (const auto& b : bonds_of(m.atom())) {
            if (std::get<2>(b) != 0)
                made.push_back(b);
        }
        Bonds wanted;
        for (const auto& b : c.bonds) {
            if (std::get<2>(b) != 0)
                wanted.push_back(b);
        }
        EXPECT_EQ(made, wanted);
    }
}

// Pretty-printed files spread an element's attributes over several lines:
// every atom and bond is read, none dropped without a word.
TEST(CmlFormat, ReadCml_ElementsOverSeveralLines)
{
    QTemporaryDir dir;
    // Line breaks fall inside start tags and between a start tag and its end tag, and the molecule
    // lies within an outer cml element. A reader that expected a whole element on each line would
    // lose atoms here.
    const std::string file = temp_file(dir, "lines.cml",
                                       "<?xml version=\"1.0\"?>\n<cml>\n<molecule id=\"m1\">\n<atomArray>\n"
                                       "  <atom id=\"a1\"\n        elementType=\"C\"\n"
                                       "        x3=\"0\" y3=\"0\" z3=\"0\"/>\n"
                                       "  <atom id=\"a2\" elementType=\"O\"\n        x3=\"1.2\" y3=\"0\" z3=\"0\">\n"
                                       "  </atom>\n"
                                       "  <atom id=\"a3\" elementType=\"C\" x3=\"-0.8\" y3=\"1.3\" z3=\"0\"/>\n"
                                       "</atomArray>\n<bondArray>\n"
                                       "  <bond atomRefs2=\"a1 a2\"\n        order=\"2\"/>\n"
                                       "  <bond id=\"b2\"\n        atomRefs2=\"a1 a3\" order=\"1\">\n  </bond>\n"
                                       "</bondArray>\n</molecule>\n</cml>\n");
    FormatModel m;
    // Made before the read, so that messages raised during it are recorded.
    MessageRecorder recorder;
    m.finfo->read_cml(file, 1);
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(elements_of(m.atom()), std::vector<std::string>({"C", "O", "C"}));
    EXPECT_DOUBLE_EQ(m.atom().get_x(1), 1.2);
    EXPECT_EQ(bonds_of(m.atom()), (Bonds{{0, 1, 2}, {0, 2, 1}}));
}

TEST(CmlFormat, ReadCml_UnknownElementsTakeNoBondsOfOthers)
{
    // The Xx element is made into no atom; the bond naming it is dropped and
    // the one after it still joins the atoms it names.
    QTemporaryDir dir;
    const std::string file = temp_file(dir, "xx.cml",
                                       "<?xml version=\"1.0\"?>\n<molecule>\n<atomArray>\n"
                                       "<atom id=\"a1\" elementType=\"Xx\" x3=\"0\" y3=\"0\" z3=\"0\"/>\n"
                                       "<atom id=\"a2\" elementType=\"C\" x3=\"5\" y3=\"0\" z3=\"0\"/>\n"
                                       "<atom id=\"a3\" elementType=\"O\" x3=\"6.2\" y3=\"0\" z3=\"0\"/>\n"
                                       "</atomArray>\n<bondArray>\n"
                                       "<bond atomRefs2=\"a1 a2\" order=\"1\"/>\n"
                                       "<bond atomRefs2=\"a2 a3\" order=\"2\"/>\n"
                                       "</bondArray>\n</molecule>\n");
    // The nitrogen is atom 0, so a2 and a3 become atoms 1 and 2. If Xx still took up an index, the
    // second bond would miss the atoms it names.
    FormatModel m(build_model({{"N", 0, 9, 0}}));
    m.finfo->read_cml(file, 1);
    EXPECT_EQ(elements_of(m.atom()), std::vector<std::string>({"N", "C", "O"}));
    EXPECT_EQ(bonds_of(m.atom()), (Bonds{{1, 2, 2}}));
}

TEST(CmlFormat, ReadCml_NotXmlOrMissingLeavesTheModel)
{
    QTemporaryDir dir;
    // The first file has no declaration and breaks off inside atomArray, the second is empty and
    // the third is never created. The nitrogen has to stay alone after each of them, so not even
    // the carbon of the first file may be added.
    const std::string files[] = {temp_file(dir, "plain.cml", "<molecule>\n<atomArray>\n"
                                                             "<atom id=\"a\" elementType=\"C\"/>\n"),
                                 temp_file(dir, "empty.cml", ""), temp_path(dir, "missing.cml")};
    for (const std::string& file : files) {
        FormatModel m(build_model({{"N", 0, 0, 0}}));
        m.finfo->read_cml(file, 1);
        EXPECT_EQ(elements_of(m.atom()), std::vector<std::string>({"N"}));
    }
}

// Open Babel's CML of the first molecules of the interoperability set
// (tools/make_cml_fixtures.py) against the SD file it was made from:
// the same atoms at the same places and the same bonds, with self-closing
// elements and with end tags.
TEST(CmlFormat, ReadCml_OpenBabelMoleculesMatchTheirSdFile)
{
    const std::string cml = io_fixture("obabel_mols.cml").toStdString();
    const std::string selfclosing = read_text(QString::fromStdString(cml));
    // Stops here if the fixture cannot be read, before the loops report the same cause for each
    // molecule.
    ASSERT_FALSE(selfclosing.empty());
    std::string ended;
    std::istringstream lines(selfclosing);
    // Builds the form with end tags line by line: <atom id="a1"/> becomes <atom id="a1"></atom>.
    // The blank after the name in the search keeps atomArray and bondArray out. This works for one
    // element on a line, as only the last "/>" is replaced.
    for (std::string line; std::getline(lines, line);) {
        const std::size_t close = line.rfind("/>");
        if (close != std::string::npos && line.find("<atom ") != std::string::npos)
            line = line.substr(0, close) + "></atom>";
        else if (close != std::string::npos && line.find("<bond ") != std::string::npos)
            line = line.substr(0, close) + "></bond>";
        ended += line + "\n";
    }
    QTemporaryDir dir;
    const std::string ended_file = temp_file(dir, "ended.cml", ended);
    const std::vector<SdfMolecule> sdf = sdf_molecules(io_fixture("rdkit_mols.sdf").toStdString());
    // The loop indexes sdf without a check, so there must be at least 20 molecules.
    ASSERT_GE(sdf.size(), 20u);
    for (int n = 1; n <= 20; ++n) {
        SCOPED_TRACE(n);
        const SdfMolecule& want = sdf[static_cast<std::size_t>(n - 1)];
        for (const std::string& file : {cml, ended_file}) {
            FormatModel m;
            m.finfo->read_cml(file, n);
            // Has to be an ASSERT: the loop runs over the atoms of the model and indexes want.xyz,
            // so a model with more atoms would read past its end.
            ASSERT_EQ(elements_of(m.atom()), want.elements);
            for (int i = 0; i < m.atom().get_natom(); ++i) {
                EXPECT_DOUBLE_EQ(m.atom().get_x(i), want.xyz[3 * i]);
                EXPECT_DOUBLE_EQ(m.atom().get_y(i), want.xyz[3 * i + 1]);
                EXPECT_DOUBLE_EQ(m.atom().get_z(i), want.xyz[3 * i + 2]);
            }
            EXPECT_EQ(bonds_of(m.atom()), want.bonds);
        }
    }
}
}  // namespace

// Open Babel's formal charges are read, written and read back: salts and
// zwitterions keep their charges.
TEST(CmlFormat, FormalChargesAreReadAndWritten)
{
    using Charges = std::vector<std::pair<int, int>>;
    // record counts structures from 1, while the atoms in charges count from 0: nitromethane has
    // +1 on atom 1 and -1 on atom 3. Ethanol shows that a neutral molecule gets no charges.
    const struct {
        int record;
        const char* name;
        Charges charges;  // (atom, charge) of every charged atom
    } rows[] = {{9, "methylammonium", {{1, 1}}},
                {10, "acetate", {{3, -1}}},
                {11, "methoxide", {{1, -1}}},
                {12, "tetramethylammonium", {{1, 1}}},
                {13, "nitromethane", {{1, 1}, {3, -1}}},
                {1, "ethanol", {}}};
    // Lists the charged atoms in index order, so comparing the lists also shows that no other atom
    // carries a charge.
    auto charges_of = [](const Atom& a) {
        Charges c;
        for (int i = 0; i < a.get_natom(); ++i)
            if (a.get_formal_charge(i) != 0)
                c.emplace_back(i, a.get_formal_charge(i));
        return c;
    };
    QTemporaryDir dir;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FormatModel m;
        m.finfo->read_cml(io_fixture("obabel_mols.cml").toStdString(), row.record);
        EXPECT_EQ(charges_of(m.atom()), row.charges);
        // Each row uses the same path and reads structure 1, so the write has to replace the file
        // of the row before.
        const std::string written = temp_path(dir, "charged.cml");
        m.finfo->write_cml(written);
        FormatModel back;
        back.finfo->read_cml(written, 1);
        EXPECT_EQ(charges_of(back.atom()), row.charges);
    }
}
