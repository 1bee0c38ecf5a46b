#include "tests/compute/compute_job.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The atoms (elements), bonds (with orders) and formal charges of the
// model, lone pairs left out.
struct Structure {
    std::vector<int> elements;
    std::vector<int> charges;
    std::vector<std::tuple<int, int, int>> bonds;
    bool operator==(const Structure& o) const
    {
        return elements == o.elements && charges == o.charges && bonds == o.bonds;
    }
};

Structure structure_of(const Atom& m)
{
    Structure s;
    for (int i = 0; i < m.get_natom(); ++i) {
        if (m.get_mmx_type(i) == 20)
            continue;
        s.elements.push_back(m.get_atomnum(i));
        s.charges.push_back(m.get_formal_charge(i));
        for (const Partner p : m.partners(i)) {
            if (p.atom > i && m.get_mmx_type(p.atom) != 20)
                s.bonds.emplace_back(i, p.atom, p.order);
        }
    }
    std::sort(s.bonds.begin(), s.bonds.end());
    return s;
}

const char* field_name(Field f)
{
    switch (f) {
    case Field::MMX: return "MMX";
    case Field::MM3: return "MM3";
    case Field::MMFF94: return "MMFF94";
    case Field::OPLSAA: return "OPLS-AA";
    default: return "OPLS-UA";
    }
}

}  // namespace

// A native file written under one field and read under another, then set up
// for a calculation there, holds the atoms, bonds and charges written: the
// types of the other fields come from the structure, not from the element
// (2-chloro-5-nitropyridine written under MMFF94 and read under MMX gained
// a hydrogen on a nitro oxygen and another on the ring nitrogen). OPLS-UA
// is read, not set up: its calculations take the carbons' hydrogens off.
TEST(NativeFile, ReadsTheSameStructureUnderEveryPairOfFields)
{
    const char* molecules[] = {"chloronitropyridine", "acetate",          "methylammonium",
                               "pyridinium",          "benzamide",        "dimethyl_sulfoxide",
                               "trimethyl_phosphate", "thiophene_carbonitrile", "imidazole",
                               "methyl_vinyl_ether"};
    const Field fields[] = {Field::MMX, Field::MM3, Field::MMFF94, Field::OPLSAA, Field::OPLSUA};
    MessageRecorder boxes;
    // One program per field, emptied before each structure.
    std::map<Field, std::unique_ptr<Job>> jobs;
    for (Field f : fields) {
        jobs[f] = std::make_unique<Job>();
        jobs[f]->parameters.get_parameters(f);
        jobs[f]->forcefield.set_field(f);
    }
    for (const char* molecule : molecules) {
        for (Field written : fields) {
            Job& writer = *jobs[written];
            writer.atom.init();
            writer.read(std::string("native_fields/") + molecule + ".sdf");
            writer.atom.follow_field();
            const Structure expected = structure_of(writer.atom);
            const std::string path = writer.dir.filePath("written.qvx").toStdString();
            writer.finfo.write_qvx(path);
            for (Field read : fields) {
                SCOPED_TRACE(std::string(molecule) + " written under " + field_name(written) + ", read under " +
                             field_name(read));
                Job& reader = *jobs[read];
                reader.atom.init();
                reader.finfo.set_read_file("written.qvx", QString::fromStdString(path), 1);
                reader.finfo.readfile(1);
                EXPECT_TRUE(structure_of(reader.atom) == expected);
                if (read != Field::OPLSUA) {
                    reader.setup(read);
                    reader.compute.end_calculation();
                    EXPECT_TRUE(structure_of(reader.atom) == expected);
                }
            }
        }
    }
}
