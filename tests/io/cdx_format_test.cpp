/*
 * Feeds hand-built binary drawings to the reader and checks the atoms, bonds and status that come
 * out. The Cdx builder writes objects and properties byte by byte, document wraps fragments in a
 * page, and read_bytes runs the reader on the result without touching the disk. The later tests go
 * through the file functions instead, where message boxes, centring and atoms already in the model
 * come into play. Many inputs are damaged on purpose: short properties, cut streams, deep nesting,
 * a wrong header and too many bonds.
 */
#include "tests/io/format_fixture.h"
#include "tests/support/message_recorder.h"

#include "io/cdxreader.h"
#include "io/chemdrawcdx.h"
#include "model/atom.h"

#include <QTemporaryDir>
#include <cstdint>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {
// Builds the bytes of a binary ChemDraw file item by item.
class Cdx {
public:
    // Only a whole stream starts with the 28 header bytes. Pieces that are to be spliced into
    // document must be built with false, or a second header would land in the middle of the
    // objects.
    explicit Cdx(bool header = true)
    {
        if (header)
            bytes = std::string("VjCD0100") + std::string(20, '\0');
    }
    Cdx& open(int tag, std::int32_t id)
    {
        // An object starts with a two-byte tag and a four-byte id and runs until its matching zero
        // tag, so each open needs one close. Objects may nest in between.
        put(tag, 2);
        put(static_cast<std::uint32_t>(id), 4);
        return *this;
    }
    Cdx& close()
    {
        put(0, 2);
        return *this;
    }
    Cdx& prop(int tag, const std::string& data)
    {
        put(tag, 2);
        // The length field has two bytes, so data must stay below 65536 bytes for the length to be
        // true.
        put(data.size(), 2);
        bytes += data;
        return *this;
    }
    Cdx& node(std::int32_t id, double x, double y, int element = 0)
    {
        // The position is stored with y before x, in units of 1/1400000: x = 2.0 becomes 2800000.
        // The element is written only when it is not 0, which leaves the reader to fall back on
        // carbon.
        open(0x8004, id).prop(0x0200, le(std::lround(y * 1400000), 4) + le(std::lround(x * 1400000), 4));
        if (element)
            prop(0x0402, le(element, 2));
        return close();
    }
    Cdx& bond(std::int32_t id, std::int32_t a, std::int32_t b, int order = 1, int display = 0)
    {
        open(0x8005, id).prop(0x0604, le(a, 4)).prop(0x0605, le(b, 4)).prop(0x0600, le(order, 2));
        if (display)
            prop(0x0601, le(display, 2));
        return close();
    }
    static std::string le(long v, int size)
    {
        std::string s;
        // The low byte goes first, so 1400000 in four bytes is C0 5C 15 00. The cast to unsigned
        // makes the shift well defined for negative values, and -1 in one byte gives FF.
        for (int k = 0; k < size; ++k)
            s += static_cast<char>((static_cast<unsigned long>(v) >> (8 * k)) & 0xff);
        return s;
    }
    std::string bytes;

private:
    void put(unsigned long v, int size) { bytes += le(static_cast<long>(v), size); }
};

// A document with one page holding the given fragment items.
std::string document(const std::string& fragments)
{
    Cdx d;
    d.open(0x8000, 1).open(0x8002, 2);
    // The fragments must be balanced, since the two closes that follow are meant for the page and
    // the document.
    d.bytes += fragments;
    d.close().close();
    return d.bytes;
}

struct Read {
    // The model lives on the heap, so its address stays the same when a Read is moved. The status
    // starts at -1 so that a reader which never sets it is noticed.
    std::unique_ptr<TestModel> model = std::make_unique<TestModel>();
    int status = -1;
    std::vector<ChemdrawCDX::CDATOM> atoms;
};

Read read_bytes(const std::string& bytes)
{
    Read r;
    std::istringstream in(bytes);
    ChemdrawCDX drawing(in, &r.model->atom, &r.status);
    // The atoms are taken out before the function ends, because the drawing is local to it.
    r.atoms = drawing.atoms();
    return r;
}

std::string ethanol_fragment(int display = 0)
{
    Cdx f(false);
    // Three nodes in a row, C-C=O; the display value goes to the first bond only, the one from
    // node 11 to node 12.
    f.open(0x8003, 10).node(11, 2.0, 1.0).node(12, 3.0, 1.0).node(13, 4.0, 1.0, 8);
    f.bond(14, 11, 12, 1, display).bond(15, 12, 13, 2).close();
    return f.bytes;
}
}  // namespace

TEST(CdxFormat, NodesBecomeAtomsAtTheirDrawingPositionsWithBondOrders)
{
    const Read r = read_bytes(document(ethanol_fragment()));
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(r.model->atom.get_natom(), 3);
    EXPECT_EQ(elements_of(r.model->atom), (std::vector<std::string>{"C", "C", "O"}));
    EXPECT_DOUBLE_EQ(r.model->atom.get_x(0), 2.0);
    EXPECT_DOUBLE_EQ(r.model->atom.get_y(0), 1.0);
    EXPECT_DOUBLE_EQ(r.model->atom.get_z(0), 0.0);
    EXPECT_EQ(r.model->atom.bond_order(0, 1), 1);
    EXPECT_EQ(r.model->atom.bond_order(1, 2), 2);
}

TEST(CdxFormat, BondOrderValuesMapToModelOrders)
{
    // Stored values are not the model's orders: 4 stands for a triple bond and 128 becomes order
    // 5. The values 8 and 0 have no counterpart here and fall back to a single bond.
    const std::pair<int, int> table[] = {{1, 1}, {2, 2}, {4, 3}, {128, 5}, {8, 1}, {0, 1}};
    for (const auto& [value, order] : table) {
        Cdx f(false);
        f.open(0x8003, 10).node(11, 0, 0).node(12, 1.5, 0).bond(13, 11, 12, value).close();
        const Read r = read_bytes(document(f.bytes));
        EXPECT_EQ(r.model->atom.bond_order(0, 1), order) << value;
    }
}

TEST(CdxFormat, WedgesMoveOnlyTheEndAtom)
{
    // Displays 3 and 4 raise the bond's second node by 0.3, 6 and 7 lower it by the same amount,
    // and 1 leaves it flat. The first node stays at 0 in each case.
    const std::pair<int, double> table[] = {{3, 0.3}, {4, 0.3}, {6, -0.3}, {7, -0.3}, {1, 0.0}};
    for (const auto& [display, dz] : table) {
        const Read r = read_bytes(document(ethanol_fragment(display)));
        EXPECT_DOUBLE_EQ(r.model->atom.get_z(0), 0.0) << display;
        EXPECT_DOUBLE_EQ(r.model->atom.get_z(1), dz) << display;
    }
}

TEST(CdxFormat, TwoFragmentsEachBondTheirOwnNodes)
{
    Cdx f(false);
    f.open(0x8003, 10).node(1, 0, 0).node(2, 1.5, 0).bond(3, 1, 2).close();
    // Value 4 means order 3 here. The ids 4 and 5 must resolve to atoms 2 and 3, which come after
    // those of the first fragment.
    f.open(0x8003, 20).node(4, 5, 0, 7).node(5, 6.5, 0, 7).bond(6, 4, 5, 4).close();
    const Read r = read_bytes(document(f.bytes));
    ASSERT_EQ(r.model->atom.get_natom(), 4);
    EXPECT_EQ(r.model->atom.bond_order(0, 1), 1);
    EXPECT_EQ(r.model->atom.bond_order(2, 3), 3);
    EXPECT_EQ(r.model->atom.bond_order(1, 2), 0);
}

TEST(CdxFormat, BondToANodeOfAnotherFragmentEndsOnlyThatFragment)
{
    Cdx f(false);
    f.open(0x8003, 10).node(1, 0, 0).node(2, 1.5, 0).close();
    // Bond 6 names node 1, which belongs to the fragment before. Reading of this fragment stops
    // there, so node 4 is kept and node 5 is lost, which makes 2 + 1 + 2 = 5 atoms. The third
    // fragment is read in full and the status stays 0.
    f.open(0x8003, 20).node(4, 5, 0).bond(6, 1, 4).node(5, 6.5, 0).close();
    f.open(0x8003, 30).node(7, 9, 0).node(8, 10.5, 0).bond(9, 7, 8).close();
    const Read r = read_bytes(document(f.bytes));
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(r.model->atom.get_natom(), 5);
    EXPECT_EQ(r.model->atom.bond_order(2, 0), 0);
    EXPECT_EQ(r.model->atom.bond_order(3, 4), 1);
}

TEST(CdxFormat, ChargeOfOneOrFourBytesIsKeptAndLabelTextChangesNothing)
{
    Cdx f(false);
    f.open(0x8003, 10);
    // A one-byte charge must be sign-extended, or FF would come out as 255 instead of -1.
    f.open(0x8004, 1).prop(0x0421, Cdx::le(-1, 1));
    f.open(0x8006, 2).prop(0x0700, Cdx::le(1, 2) + std::string(10, 'x') + "OH label").close();
    f.close();
    f.open(0x8004, 3).prop(0x0421, Cdx::le(2, 4)).prop(0x0402, Cdx::le(7, 2)).close();
    f.close();
    const Read r = read_bytes(document(f.bytes));
    ASSERT_EQ(r.atoms.size(), 2u);
    EXPECT_EQ(r.atoms[0].charge, -1);
    EXPECT_EQ(r.atoms[0].symbol, "C");
    EXPECT_EQ(r.atoms[1].charge, 2);
    EXPECT_EQ(r.atoms[1].symbol, "N");
}

TEST(CdxFormat, TextGivesItsFirstWordAfterTheStyleRuns)
{
    Cdx t;
    // The text starts with a count of style runs, here 2, followed by ten bytes for each, so 22
    // bytes have to be skipped. Leading blanks are dropped and the word ends at the next blank.
    t.open(0x8006, 5).prop(0x0700, Cdx::le(2, 2) + std::string(20, '\x01') + "  Me2N rest");
    t.open(0x8007, 6).prop(0x0700, Cdx::le(0, 2) + "inner").close();
    t.close();
    std::istringstream in(t.bytes);
    CDXReader reader(in);
    // DoText expects the reader to have just entered the text object, so the tag must be read
    // first. The drawing itself is built on an empty stream and only lends its method.
    ASSERT_EQ(reader.ReadNext(), 0x8006);
    TestModel model;
    int status = 0;
    std::istringstream none("");
    ChemdrawCDX drawing(none, &model.atom, &status);
    EXPECT_EQ(drawing.DoText(reader), "Me2N");
    // Depth 0 shows that DoText consumed the nested object and the end tag of its own object as
    // well.
    EXPECT_EQ(reader.Depth(), 0);
}

TEST(CdxFormat, NestedObjectsInsideNodesArePassedOverByDepth)
{
    // A nickname fragment inside a node holds nodes and bonds of its own with
    // end tags; they must neither end the node early nor become atoms.
    Cdx f(false);
    f.open(0x8003, 10);
    f.open(0x8004, 1).open(0x8003, 50).node(51, 9, 9, 8).node(52, 9, 8, 8).bond(53, 51, 52).close();
    // These properties follow the nested fragment and still belong to node 1, so it must come out
    // as Cl at x = 1.0 and not as a carbon at the origin.
    f.prop(0x0402, Cdx::le(17, 2)).prop(0x0200, Cdx::le(0, 4) + Cdx::le(1400000, 4)).close();
    f.node(2, 2.5, 0).bond(3, 1, 2).close();
    const Read r = read_bytes(document(f.bytes));
    ASSERT_EQ(r.model->atom.get_natom(), 2);
    EXPECT_EQ(elements_of(r.model->atom), (std::vector<std::string>{"Cl", "C"}));
    EXPECT_DOUBLE_EQ(r.model->atom.get_x(0), 1.0);
    EXPECT_EQ(r.model->atom.bond_order(0, 1), 1);
}

TEST(CdxFormat, PropertiesShorterThanTheirFieldsAreIgnored)
{
    Cdx f(false);
    f.open(0x8003, 10);
    // Each property here is too short: four bytes of an eight-byte position, one of a two-byte
    // element, none of a charge. The node keeps its defaults, carbon at the origin; taking the
    // single byte would have made it an oxygen.
    f.open(0x8004, 1).prop(0x0200, Cdx::le(7, 4)).prop(0x0402, "\x08").prop(0x0421, "").close();
    // Surplus bytes do no harm: the position is taken from the first eight of eleven.
    f.open(0x8004, 2).prop(0x0200, Cdx::le(0, 4) + Cdx::le(2800000, 4) + "odd").close();
    f.open(0x8005, 3).prop(0x0604, Cdx::le(1, 4)).prop(0x0605, Cdx::le(2, 4)).prop(0x0600, "\x02").close();
    f.close();
    const Read r = read_bytes(document(f.bytes));
    ASSERT_EQ(r.model->atom.get_natom(), 2);
    EXPECT_EQ(r.atoms[0].symbol, "C");
    EXPECT_DOUBLE_EQ(r.atoms[0].x, 0.0);
    EXPECT_DOUBLE_EQ(r.atoms[1].x, 2.0);
    EXPECT_EQ(r.model->atom.bond_order(0, 1), 1);
}

TEST(CdxFormat, TruncatedStreamsKeepWhatWasReadAndReportDamage)
{
    const std::string whole = document(ethanol_fragment());
    // Cuts begin one byte after the 28-byte header, and the last one removes exactly the final end
    // tag. Each must be reported as damage, even when all the atoms have been read.
    for (std::size_t cut = 29; cut < whole.size() - 1; ++cut) {
        const Read r = read_bytes(whole.substr(0, cut));
        EXPECT_EQ(r.status, 2) << cut;
        EXPECT_LE(r.model->atom.get_natom(), 3) << cut;
    }
}

TEST(CdxFormat, DeepNestingIsBoundedAndReported)
{
    Cdx d;
    // Nothing is ever closed, so the depth grows by one per object. A reader that recursed without
    // a limit could exhaust the stack here.
    for (int k = 0; k < 100000; ++k)
        d.open(0x8002, k);
    const Read r = read_bytes(d.bytes);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.model->atom.get_natom(), 0);
}

TEST(CdxFormat, WrongHeaderIsAFailedReadWithAMessage)
{
    QTemporaryDir dir;
    MessageRecorder recorder;
    FormatModel m;
    std::string bytes = document(ethanol_fragment());
    // This turns the signature into VjCX0100 and leaves everything after it intact, so only the
    // header check can refuse the file.
    bytes[3] = 'X';
    EXPECT_EQ(m.finfo->read_chemdrawcdx(temp_file(dir, "bad.cdx", bytes), 1), 0);
    EXPECT_TRUE(recorder.saw_text("Invalid file no Chemdraw Header"));
    EXPECT_EQ(m.atom().get_natom(), 0);
    EXPECT_EQ(m.finfo->read_chemdrawcdx(temp_path(dir, "missing.cdx"), 1), 0);
}

TEST(CdxFormat, ReadFileCentresAndAppendsAfterAtomsAlreadyThere)
{
    QTemporaryDir dir;
    MessageRecorder recorder;
    FormatModel m(build_model({{"Cl", 100, 0, 0}, {"Cl", 102, 0, 0}}, {{0, 1, 1}}));
    EXPECT_EQ(m.finfo->read_chemdrawcdx(temp_file(dir, "e.cdx", document(ethanol_fragment(6))), 1), 1);
    EXPECT_TRUE(recorder.messages.empty());
    ASSERT_EQ(m.atom().get_natom(), 5);
    double sx = 0;
    for (int i = 0; i < 5; ++i)
        sx += m.atom().get_x(i);
    // Centring covers the whole model, not just the new atoms: the two at x = 100 and 102 move as
    // well.
    EXPECT_NEAR(sx, 0.0, 1e-9);
    EXPECT_EQ(m.atom().bond_order(0, 1), 1);
    EXPECT_EQ(m.atom().bond_order(2, 3), 1);
    EXPECT_EQ(m.atom().bond_order(3, 4), 2);
    // The difference is compared because centring may shift z too. Display 6 lowers the bond's end
    // atom, now atom 3, by 0.3 against atom 2.
    EXPECT_NEAR(m.atom().get_z(3) - m.atom().get_z(2), -0.3, 1e-12);
}

TEST(CdxFormat, CdxmlReadsNothingAndFails)
{
    QTemporaryDir dir;
    FormatModel m;
    EXPECT_EQ(m.finfo->read_chemdrawcdxml(temp_file(dir, "a.cdxml", "<CDXML/>"), 1), 0);
    EXPECT_EQ(m.atom().get_natom(), 0);
}

// A node with more bonds than the model holds refuses the drawing with a
// box; the atoms there were stay as they were. Fifteen bonds are read.
TEST(CdxFormat, NodeWithMoreBondsThanTheModelHoldsIsRefused)
{
    // The hub is node 11 and is written first, so it becomes atom 2 after the two already in the
    // model. Leaf ids start at 100 and bond ids at 200, which keeps them apart for fewer than 100
    // bonds.
    auto star = [](int n) {
        Cdx f(false);
        f.open(0x8003, 10).node(11, 0.0, 0.0);
        for (int k = 0; k < n; ++k)
            f.node(100 + k, 1.0 * k, 1.0);
        for (int k = 0; k < n; ++k)
            f.bond(200 + k, 11, 100 + k);
        f.close();
        return document(f.bytes);
    };
    struct Case {
        int bonds;
        bool read;
    };
    // The cases sit on both sides of the limit: 15 is the last count accepted and 16 the first
    // refused.
    for (const Case c : {Case{15, true}, Case{16, false}, Case{20, false}}) {
        SCOPED_TRACE(c.bonds);
        QTemporaryDir dir;
        MessageRecorder recorder;
        FormatModel m(build_model({{"Cl", 100, 0, 0}, {"Cl", 102, 0, 0}}, {{0, 1, 1}}));
        EXPECT_EQ(m.finfo->read_chemdrawcdx(temp_file(dir, "star.cdx", star(c.bonds)), 1), c.read ? 1 : 0);
        EXPECT_EQ(recorder.saw_text("more than 15 bonds"), !c.read);
        // With 15 bonds the model holds 2 + 15 + 1 = 18 atoms. A refused drawing leaves 2, and
        // atom 0 then still has its single bond.
        EXPECT_EQ(m.atom().get_natom(), c.read ? 2 + c.bonds + 1 : 2);
        EXPECT_EQ(m.atom().count_attachments(c.read ? 2 : 0), c.read ? 15 : 1);
    }
}
