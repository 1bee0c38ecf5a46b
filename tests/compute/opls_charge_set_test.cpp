// OPLS-AA charges of whole molecules read from a file, as a user meets them:
// every atom of the group molecules (tests/data/compute/opls_charge_set.sdf,
// written by tools/make_opls_charge_set.py) carries the charge of its
// published OPLS-AA type, every molecule its formal charge, and a renumbered
// copy the same charges atom for atom.

#include "tests/compute/compute_job.h"
#include "energy/nonbond.h"
#include "model/elements.h"
#include "perception/atomtyper.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

namespace {

const char* const SET = "opls_charge_set.sdf";

// The data items of every record of an SD file, by name.
std::vector<std::map<std::string, std::string>> data_items(const std::string& path)
{
    std::vector<std::map<std::string, std::string>> records(1);
    std::ifstream in(path);
    std::string line, item;
    while (std::getline(in, line)) {
        if (line.rfind("$$$$", 0) == 0) {
            records.emplace_back();
        } else if (line.rfind(">", 0) == 0) {
            const auto open = line.find('<'), close = line.find('>', open);
            item = line.substr(open + 1, close - open - 1);
        } else if (!item.empty()) {
            records.back()[item] = line;
            item.clear();
        }
    }
    records.pop_back();
    return records;
}

std::vector<std::string> words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// The charges of the published OPLS-AA types ("charge" rows of the published set).
std::map<int, double> published_charges()
{
    std::map<int, double> q;
    std::ifstream in(reference_data_dir() + "/tinker-params/oplsaa.prm");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string keyword;
        int type = 0;
        double charge = 0.0;
        if (fields >> keyword >> type >> charge && keyword == "charge")
            q[type] = charge;
    }
    return q;
}

// The published charge an atom must carry: the type's, or the mean of "a/b";
// none for "-" and for a type the descriptions cannot tell apart ("?").
bool expected_charge(const std::string& word, const std::map<int, double>& q, double* out)
{
    if (word == "-" || word.back() == '?')
        return false;
    std::istringstream in(word);
    double sum = 0.0;
    int count = 0;
    for (std::string t; std::getline(in, t, '/'); ++count)
        sum += q.at(std::stoi(t));
    *out = sum / count;
    return true;
}

struct Charged {
    std::string name;
    std::vector<double> q;
    std::vector<std::string> descriptions;
    std::vector<int> type;
    std::vector<std::vector<std::string>> environments;
    double stated = 0.0;
    double total() const
    {
        double sum = 0.0;
        for (double v : q)
            sum += v;
        return sum;
    }
};

// Record n of a file of tests/data/compute, read in place of what the job
// held, and its charges; typed again by the quick typer when asked, as a
// structure is that lacks hydrogens or comes from a SMILES line.
Charged charges_of(Job& job, const std::string& file, int record, bool quick = false)
{
    const std::string path = test_data_dir() + "/compute/" + file;
    job.atom.init();
    job.atom.clear_data();
    job.finfo.set_read_file(QString::fromStdString(file), QString::fromStdString(path), 2);
    {
        job.finfo.readfile(record);
    }
    if (quick) {
        job.forcefield.set_field(Field::OPLSAA);
        job.atom.atomtyper->quick_type();
        job.atom.atomtyper->set_atomtypes();
    }
    Charged c;
    c.name = job.atom.get_struct_title();
    EXPECT_TRUE(job.setup(Field::OPLSAA)) << c.name;
    for (int i = 0; i < job.n(); ++i) {
        c.q.push_back(job.atom.get_charge(i));
        c.stated += job.atom.get_formal_charge(i);
        std::string text = get_element_name(job.atom.get_atomnum(i)) + " type " +
                           std::to_string(job.atom.get_type(i)) + ":";
        c.environments.push_back(job.compute.get_nonbond()->opls_descriptions(i));
        for (const std::string& d : c.environments.back())
            text += " " + d;
        c.descriptions.push_back(text);
        c.type.push_back(job.atom.get_type(i));
    }
    job.compute.end_calculation();
    return c;
}

// A renumbered copy carries the charges of its molecule: its atom k is atom
// ORIGINAL_ATOMS[k] there.
void expect_same_charges(const Charged& copy, const Charged& first, const std::string& original)
{
    const std::vector<std::string> order = words(original);
    ASSERT_EQ(order.size(), first.q.size()) << copy.name;
    for (size_t k = 0; k < order.size(); ++k) {
        const int i = std::stoi(order[k]) - 1;
        EXPECT_NEAR(copy.q[k], first.q[i], 1e-9)
            << copy.name << " atom " << k + 1 << ": " << copy.descriptions[k] << " against "
            << first.descriptions[i];
    }
}

// Whether hydrogen h sits on an N, O or S atom.
bool polar_partner(Job& job, int h)
{
    const int x = job.atom.get_iat(h, 0);
    const int z = x < 0 ? 0 : job.atom.get_atomnum(x);
    return z == 7 || z == 8 || z == 16;
}

}  // namespace

TEST(OplsChargeSet, EveryAtomCarriesThePublishedChargeOfItsType)
{
    if (reference_data_dir().empty())
        GTEST_SKIP() << "no published OPLS-AA set beside the project";
    const std::map<int, double> published = published_charges();
    const auto items = data_items(test_data_dir() + "/compute/" + SET);
    std::set<std::string> exact;
    Charged first;
    Job job;
    for (size_t r = 0; r < items.size(); ++r) {
        const Charged c = charges_of(job, SET, static_cast<int>(r) + 1);
        const std::vector<std::string> types = words(items[r].at("OPLS_TYPES"));
        ASSERT_EQ(types.size(), c.q.size()) << c.name;
        bool all_published = true;
        for (size_t i = 0; i < c.q.size(); ++i) {
            double want = 0.0;
            if (!expected_charge(types[i], published, &want)) {
                all_published = false;
                continue;
            }
            EXPECT_NEAR(c.q[i], want, 1e-3)
                << c.name << " atom " << i + 1 << " (published " << types[i] << "), "
                << c.descriptions[i];
        }
        EXPECT_NEAR(c.total(), c.stated, 1e-3) << c.name;
        if (all_published)
            exact.insert(c.name);
        const auto original = items[r].find("ORIGINAL_ATOMS");
        if (original == items[r].end())
            first = c;
        else
            expect_same_charges(c, first, original->second);
    }
    // Both copies of each molecule in which every atom has its published charge
    // (benzamidinium's hydrogens the mean of their pair).
    EXPECT_GE(exact.size(), 2u * 133u);
}

// A methyl in place of the hydrogen of any ring carbon of a group molecule
// (tests/data/compute/opls_methyl_rings.sdf) leaves the published charges of
// the ring's other atoms within 0.05 e: a substituent must not cost a ring
// the rows that give them (3,5-dimethylisoxazole's O and N had swapped
// their charges, 3-methylpyridine's C2 and C4 lost C3's increments).
TEST(OplsChargeSet, MethylOnAnyRingCarbonKeepsTheRingsPublishedCharges)
{
    if (reference_data_dir().empty())
        GTEST_SKIP() << "no published OPLS-AA set beside the project";
    const std::map<int, double> published = published_charges();
    const char* const file = "opls_methyl_rings.sdf";
    const auto items = data_items(test_data_dir() + "/compute/" + file);
    Job job;
    int atoms = 0, kept = 0;
    for (size_t r = 0; r < items.size(); ++r) {
        const Charged c = charges_of(job, file, static_cast<int>(r) + 1);
        const std::vector<std::string> types = words(items[r].at("RING_TYPES"));
        ASSERT_EQ(types.size(), c.q.size()) << c.name;
        for (size_t i = 0; i < c.q.size(); ++i) {
            double want = 0.0;
            if (!expected_charge(types[i], published, &want))
                continue;
            ++atoms;
            kept += std::fabs(c.q[i] - want) <= 0.05;
            EXPECT_NEAR(c.q[i], want, 0.05)
                << c.name << " atom " << i + 1 << " (published " << types[i] << "), "
                << c.descriptions[i];
        }
        EXPECT_NEAR(c.total(), c.stated, 1e-6) << c.name;
    }
    std::cout << items.size() << " methyl copies: " << kept << " of " << atoms
              << " ring atoms within 0.05 e of their published charge\n";
    EXPECT_GE(items.size(), 200u);
}

// Each of eight substituents (methyl, CF3, phenyl, chloro, methoxy, amino,
// cyano, acetyl) on each ring CH carbon of 18 parent rings and nucleobases
// (tests/data/compute/opls_substituted_rings.sdf): every copy carries its
// formal charge, and the ring atoms other than the substituted carbon keep
// the parent's charges within 0.05 e. The copies whose ring keeps every charge
// are counted for each substituent.
TEST(OplsChargeSet, SubstitutedRingsKeepTheirParentsCharges)
{
    if (reference_data_dir().empty())
        GTEST_SKIP() << "no published OPLS-AA set beside the project";
    const char* const file = "opls_substituted_rings.sdf";
    const auto items = data_items(test_data_dir() + "/compute/" + file);
    Job job;
    std::map<int, Charged> parents;
    std::map<std::string, std::pair<int, int>> kept;  // substituent: copies kept, copies
    int atoms = 0, within = 0;
    for (size_t r = 0; r < items.size(); ++r) {
        const Charged c = charges_of(job, file, static_cast<int>(r) + 1);
        EXPECT_NEAR(c.total(), c.stated, 1e-6) << c.name;
        const auto parent = items[r].find("PARENT");
        if (parent == items[r].end()) {
            parents[static_cast<int>(r) + 1] = c;
            continue;
        }
        const Charged& p = parents.at(std::stoi(parent->second));
        bool all = true;
        for (const std::string& pair : words(items[r].at("RING_ATOMS"))) {
            const int i = std::stoi(pair.substr(0, pair.find(':'))) - 1;
            const int j = std::stoi(pair.substr(pair.find(':') + 1)) - 1;
            ++atoms;
            const bool near = std::fabs(c.q[i] - p.q[j]) <= 0.05;
            within += near;
            all = all && near;
            EXPECT_NEAR(c.q[i], p.q[j], 0.05) << c.name << " atom " << i + 1 << ": "
                                              << c.descriptions[i] << "; parent "
                                              << p.descriptions[j];
        }
        const std::string label = c.name.substr(c.name.find(", ") + 2);
        auto& count = kept[label.substr(0, label.find(" on "))];
        count.first += all;
        ++count.second;
    }
    std::cout << within << " of " << atoms << " ring atoms within 0.05 e of the parent's\n";
    for (const auto& [label, count] : kept)
        std::cout << "  " << label << ": " << count.first << " of " << count.second
                  << " copies keep every ring charge\n";
    EXPECT_EQ(parents.size(), 18u);
    EXPECT_EQ(kept.size(), 8u);
}

// Varied molecules of the NCI set: every one carries the charge its file
// states, and its renumbered copy the same charges, whatever rows its atoms
// find.
TEST(OplsChargeSet, VariedMoleculesCarryTheirChargeInEveryNumbering)
{
    const char* const file = "opls_nci_charges.sdf";
    const auto items = data_items(test_data_dir() + "/compute/" + file);
    Charged first;
    Job job;
    for (size_t r = 0; r < items.size(); ++r) {
        const Charged c = charges_of(job, file, static_cast<int>(r) + 1);
        EXPECT_NEAR(c.total(), c.stated, 1e-6) << c.name;
        const auto original = items[r].find("ORIGINAL_ATOMS");
        if (original == items[r].end())
            first = c;
        else
            expect_same_charges(c, first, original->second);
    }
    EXPECT_GE(items.size(), 200u);
}

// Groups without published types take the increments of their nearest
// published group, each as tools/opls_groups.py's derived templates and pair
// analogues say why: before them, a polar atom of each group here carried no
// charge (trimethyl phosphate's P and O, pyridinium's N-H, the fused azines,
// amidines, anilides, aryl esters, lactones, N-substituted azoles, the N-H of
// piperidine and of N-alkyl benzamides, ...). An aryl ester's and an aromatic
// anhydride's C=O keep their charge beside the benzoic acid's rows. A
// substituted ring carbon keeps its ring position's type and the substituent
// brings the increment it has on its first published ring, else on benzene:
// toluene's methyl gives 2-methyloxazole's C2 the oxazole C2 and H less 0.115,
// chlorobenzene's Cl 2,6-dichloropyridine's C2 pyridine's C2 and H plus 0.18,
// aniline's N melamine's NH2 -0.90, N-methylaniline's N-H that of
// 2-(methylamino)pyrimidine, 1-ethylimidazole's N1 that of metronidazole.
// Aryl sulfoxides, thiophosphates, anhydrides, diphosphates, isocyanates,
// isothiocyanates, sulfites, sulfinamides, N-hydroxy imides and O-acyl oximes
// take the nearest published pair's increments (data/README.md lists them).
TEST(OplsChargeSet, GroupsWithoutPublishedTypesTakeTheIncrementsOfTheirNearestGroup)
{
    struct Expected {
        const char* name;
        std::vector<std::pair<int, double>> charges;  // atom (from 1), charge
    };
    const std::vector<Expected> cases = {
        {"trimethyl phosphate", {{3, 2.09}, {4, -0.92}, {2, -0.6}, {1, 0.3}, {9, -0.03}}},
        {"methanesulfonate", {{2, 2.061}, {3, -1.0203333}, {4, -1.0203333}, {5, -1.0203333}}},
        {"thiophene", {{4, 0.188}, {1, -0.115}, {6, 0.115}}},
        {"pyridinium", {{4, -0.138}, {10, 0.46}, {3, 0.473}, {9, 0.012}, {2, -0.447}, {1, 0.227}}},
        {"N-methylpyridinium", {{2, 0.322}, {3, 0.473}, {5, 0.227}}},
        {"isoquinoline", {{6, -0.678}, {5, 0.473}, {7, 0.473}, {8, -0.447}, {4, -0.292}, {9, 0.292}}},
        {"acridine", {{5, -0.678}, {4, 0.485}, {11, -0.292}, {12, 0.227}, {22, 0.065}}},
        {"quinoxaline", {{5, -0.468}, {6, 0.192}, {4, 0.234}}},
        {"quinazoline", {{5, -0.839}, {6, 0.874}, {7, -0.839}, {8, 0.653}, {4, 0.664}, {9, -0.492}}},
        {"methanesulfonic acid", {{5, -0.45}, {9, 0.45}, {2, 1.374}, {3, -0.687}}},
        {"methylphosphonic acid", {{4, -0.45}, {5, -0.45}, {9, 0.45}, {10, 0.45}, {2, 1.24}}},
        {"methyl dihydrogen phosphate", {{5, -0.45}, {6, -0.45}, {10, 0.45}, {3, 1.31}}},
        {"N-methylethanimine", {{2, 0.315}, {3, -0.339}, {8, 0.012}, {1, -0.168}}},
        {"N-benzylideneaniline", {{1, 0.327}, {2, -0.339}, {15, 0.012}}},
        {"acetone oxime", {{2, 0.315}, {4, -0.339}, {5, -0.418}, {12, 0.418}}},
        {"acetaldehyde hydrazone", {{2, 0.315}, {3, -0.339}, {4, -0.72}, {9, 0.36}}},
        {"acetamidine", {{2, 0.327}, {3, -0.799}, {8, 0.46}, {4, -0.76}, {9, 0.38}, {10, 0.38}}},
        {"benzamidine", {{1, -0.76}, {2, 0.339}, {3, -0.799}, {10, 0.38}}},
        {"N,N,N'-trimethylformamidine", {{2, -0.339}, {3, 0.327}, {4, -0.36}, {10, 0.012}}},
        {"guanidine", {{1, -0.76}, {2, 0.339}, {3, -0.799}, {4, -0.76}, {9, 0.38}}},
        {"1,1,3,3-tetramethylguanidine", {{2, -0.36}, {4, 0.339}, {5, -0.799}, {6, -0.36}}},
        {"N,N'-diphenylguanidine", {{8, 0.699}, {9, -0.799}}},
        {"paracetamol", {{4, -0.385}, {5, 0.085}, {15, 0.3}, {3, -0.5}, {9, -0.585}}},
        {"phthalic anhydride", {{1, -0.47}, {2, 0.55}, {3, -0.16}, {4, 0.55}, {5, -0.47}}},
        {"2,6-dichloropyridine", {{8, -0.678}, {2, 0.665}, {6, 0.665}, {1, -0.18}, {7, -0.18}}},
        {"2-methylpyrimidin-4-ol", {{3, -0.839}, {8, -0.839}, {6, 0.814}}},
        {"acetohydrazide", {{4, -0.3}, {9, 0.3}, {5, -0.72}, {10, 0.36}}},
        {"acetone semicarbazone", {{5, -0.3}, {15, 0.3}, {4, -0.339}}},
        {"melamine", {{1, -0.9}, {10, 0.36}, {3, -0.951}, {2, 1.131}}},
        {"2-pyrrolidone", {{1, -0.42}, {2, 0.42}, {6, -0.43}, {13, 0.37}}},
        {"p-tolyl acetate", {{4, -0.215}, {2, 0.51}, {5, 0.135}}},
        {"4-methylanisole", {{2, -0.285}, {3, 0.085}}},
        {"diphenyl ether", {{1, -0.17}, {2, 0.085}, {8, 0.085}}},
        {"triphenyl phosphate", {{3, -0.6}, {4, 0.21}, {2, 2.09}}},
        {"phenyl benzoate", {{3, -0.165}, {2, 0.55}}},
        {"methyl thiocyanate", {{3, 0.56}, {4, -0.56}}},
        {"cyclohexanone oxime", {{2, -0.339}, {3, 0.339}}},
        {"acetophenone oxime", {{2, 0.339}, {3, -0.339}}},
        {"1-methylpyrrole", {{2, -0.017}, {3, -0.163}, {4, -0.149}, {10, 0.155}}},
        {"1-methylpyrazole", {{2, 0.147}, {3, -0.491}, {4, 0.246}, {6, -0.034}}},
        {"1-phenylpyrazole", {{7, 0.141}, {11, -0.491}, {8, -0.034}}},
        {"gamma-butyrolactone", {{1, -0.43}, {2, 0.51}, {6, -0.33}}},
        {"thiourea", {{1, -0.542}, {2, 0.142}, {4, -0.39}, {5, 0.333}}},
        {"2-methylthiazole", {{3, -0.515}, {2, 0.228}}},
        {"azobenzene", {{7, -0.339}, {4, 0.339}}},
        {"4-methylazobenzene", {{8, -0.339}, {5, 0.339}, {9, -0.339}}},
        {"S-methylisothiourea", {{4, -0.76}, {9, 0.38}, {5, -0.799}}},
        {"N,N-diphenylacetamide", {{4, -0.17}, {5, 0.085}}},
        {"N-methylacetanilide", {{4, -0.285}}},
        {"diphenylamine", {{7, -0.72}, {19, 0.36}}},
        {"hydantoin", {{3, -0.43}, {7, -0.37}, {11, 0.37}, {1, -0.39}}},
        {"N-methylaniline", {{2, -0.72}, {12, 0.36}}},
        {"N-methylbenzamide", {{2, -0.5}, {14, 0.3}}},
        {"N,N'-dimethylurea", {{2, -0.5}, {10, 0.3}, {5, -0.5}, {11, 0.3}}},
        {"piperidine", {{4, -0.72}, {13, 0.36}}},
        {"pyrrolidine", {{4, -0.72}, {12, 0.36}}},
        {"benzamide", {{1, -0.76}, {10, 0.38}}},
        {"N-phenylmethanesulfonamide", {{5, -0.615}, {6, 0.085}, {15, 0.41}, {2, 1.48}}},
        {"benzoxazole", {{5, -0.257}, {7, -0.59}, {8, 0.26}, {4, 0.033}}},
        {"2-methyloxazole", {{6, -0.257}, {3, -0.59}, {2, 0.439}}},
        {"ethyl carbamate", {{5, -0.76}, {12, 0.38}}},
        {"tolbutamide", {{8, -0.53}, {29, 0.41}, {5, -0.5}}},
        {"celecoxib", {{11, -0.491}, {12, 0.141}}},
        {"2-methylimidazole", {{3, -0.563}, {6, -0.257}, {12, 0.306}}},
        {"benzimidazole", {{5, -0.257}, {7, -0.563}}},
        {"metronidazole", {{3, -0.58}, {9, 0.122}}},
        {"2-(methylamino)pyrimidine", {{2, -0.72}, {12, 0.36}}},
        {"N-methylbenzothiazol-2-amine", {{2, -0.72}, {15, 0.36}}},
        {"1-phenylpyrrole", {{7, -0.017}, {4, 0.095}, {8, -0.163}, {17, 0.155}}},
        {"1-methyltetrazole", {{2, 0.278}, {4, -0.166}, {5, -0.148}, {6, -0.343}}},
        {"5-phenyl-1H-tetrazole", {{8, -0.118}, {9, -0.148}, {10, -0.343}, {11, -0.069}, {17, 0.317}}},
        {"2-methylpyridazin-3-one", {{2, -0.2}, {3, -0.18}, {8, -0.5}}},
        {"2-methyl-2-thiazoline", {{3, -0.36}, {6, -0.435}}},
        {"chromone", {{1, -0.47}, {5, -0.4}}},
        {"3,5-dimethyl-1,2,4-oxadiazole", {{3, -0.486}, {4, 0.026}, {7, -0.52}}},
        {"triphenylphosphine oxide", {{1, -0.97}, {2, 1.78}}},
        {"3,5-dimethylisoxazole", {{6, -0.122}, {7, -0.413}}},
        {"oxindole", {{1, -0.5}, {10, -0.445}, {17, 0.36}}},
        {"quinazolin-4(3H)-one", {{1, -0.5}, {3, -0.445}, {5, -0.36}, {12, 0.36}}},
        {"diphenyl sulfide", {{5, -0.205}}},
        {"2-acetylthiophene", {{8, 0.188}}},
        {"benzofuran", {{5, -0.19}}},
        {"1,2,4-triazole", {{2, -0.52}, {4, -0.069}, {5, -0.603}, {8, 0.317}}},
        {"1-methyl-1,2,3-triazole", {{2, 0.153}, {5, -0.26}, {6, -0.343}}},
        {"benzotriazole", {{5, -0.069}, {6, -0.343}, {7, -0.26}, {13, 0.317}}},
        {"phthalimide", {{1, -0.5}, {3, -0.36}, {12, 0.36}}},
        {"nitrosobenzene", {{1, -0.37}, {2, 0.37}}},
        {"N-nitrosodimethylamine", {{2, -0.36}, {4, 0.37}, {5, -0.37}}},
        {"vinyl acetate", {{4, -0.28}}},
        {"phenothiazine", {{5, 0.188}, {12, -0.72}, {22, 0.36}}},
        {"dibenzofuran", {{7, -0.19}}},
        {"succinic anhydride", {{1, -0.43}, {7, -0.16}}},
        {"2-chlorothiophene", {{1, -0.18}, {6, 0.188}}},
        {"ethanimine", {{3, -0.799}, {8, 0.46}}},
        {"2-chloro-1,4-benzoquinone", {{1, -0.18}, {2, 0.18}}},
        {"phosphorus trichloride", {{1, -0.2}, {2, 0.6}}},
        {"diethyl azodicarboxylate", {{6, -0.339}, {7, -0.339}}},
        {"1,1-dimethyl-3-phenyltriazene", {{2, -0.4}, {4, 0.339}, {5, -0.678}}},
        {"1-ethylimidazole", {{3, 0.122}, {6, -0.58}}},
        {"dithiooxamide", {{1, -0.805}, {3, -0.39}, {7, 0.36}}},
        {"methyl phenyl sulfoxide", {{2, 0.13}, {3, -0.42}}},
        {"trimethyl thiophosphate", {{3, 2.2}, {4, -0.97}, {2, -0.61}}},
        {"acetic anhydride", {{3, -0.43}, {4, -0.16}}},
        {"tetramethyl diphosphate", {{3, 2.09}, {4, -0.92}, {7, -0.78}}},
        {"phenyl isocyanate", {{1, -0.5}, {3, -0.339}}},
        {"methyl isothiocyanate", {{2, -0.339}, {4, -0.39}}},
        {"dimethyl sulfite", {{2, -0.4}, {3, 0.82}, {4, -0.42}}},
        {"methanesulfinamide", {{2, 0.455}, {3, -1.06}, {4, -0.42}}},
        {"N-hydroxysuccinimide", {{1, -0.683}, {2, 0.265}, {4, -0.42}}},
        {"acetone O-acetyloxime", {{4, -0.089}, {5, -0.33}, {8, -0.43}}},
        // An alcohol with a heteroatom on its next carbon: the hydroxyl is ethanol's,
        // a glycol's with an oxygen there; the other end keeps its own group's charges.
        {"2-fluoroethanol", {{1, -0.683}, {5, 0.418}, {2, 0.145}, {3, 0.02}, {4, -0.22}}},
        {"2-methoxyethanol", {{1, -0.7}, {6, 0.435}, {2, 0.145}, {3, 0.14}, {4, -0.4}, {5, 0.11}}},
        {"2-aminoethanol", {{1, -0.683}, {5, 0.418}, {2, 0.145}, {3, 0.06}, {4, -0.9}}},
    };
    const auto items = data_items(test_data_dir() + "/compute/" + SET);
    Job job;
    int found = 0;
    for (size_t r = 0; r < items.size(); ++r) {
        const Charged c = charges_of(job, SET, static_cast<int>(r) + 1);
        for (const Expected& e : cases) {
            if (c.name != e.name)
                continue;
            ++found;
            for (const auto& [atom, q] : e.charges)
                EXPECT_NEAR(c.q[atom - 1], q, 1e-6) << c.name << " atom " << atom;
        }
    }
    EXPECT_EQ(found, static_cast<int>(cases.size()));
}

// The quick typer gives the oxidised sulfur and nitro groups the OPLS-AA
// types of the full typer, so that a molecule has one set of charges
// whichever typer saw it (a sulfoxide's sulfur was a thiol's).
TEST(OplsChargeSet, QuickTyperGivesTheChargesOfTheFullTyper)
{
    const std::set<std::string> names = {
        "dimethyl sulfoxide", "dimethyl sulfoxide, charge-separated", "dimethyl sulfone",
        "methanesulfonamide", "methanesulfonate", "nitromethane", "nitroethane"};
    const auto items = data_items(test_data_dir() + "/compute/" + SET);
    Job job;
    size_t found = 0;
    for (size_t r = 0; r < items.size(); ++r) {
        const int record = static_cast<int>(r) + 1;
        const Charged full = charges_of(job, SET, record);
        const std::string name = full.name.substr(0, full.name.find(", renumbered"));
        if (!names.count(name))
            continue;
        ++found;
        const Charged quick = charges_of(job, SET, record, true);
        ASSERT_EQ(quick.q.size(), full.q.size()) << full.name;
        for (size_t i = 0; i < full.q.size(); ++i)
            EXPECT_NEAR(quick.q[i], full.q[i], 1e-9)
                << full.name << " atom " << i + 1 << ": " << quick.descriptions[i] << " against "
                << full.descriptions[i];
    }
    EXPECT_EQ(found, 2 * names.size());
}

// A broad survey of 500 molecules of the NCI set (tests/data/compute/
// opls_nci_survey.sdf): every one carries the charge its file states, and the
// atoms that no environment row recognises, which take their type's default
// published type, are counted by group and listed, the most common first.
// Halogens have no descriptions: their type's charge is all there is.
TEST(OplsChargeSet, SurveyCarriesFormalChargesAndCountsAtomsWithoutAnEnvironmentRow)
{
    const char* const file = "opls_nci_survey.sdf";
    const size_t records = data_items(test_data_dir() + "/compute/" + file).size();
    Job job;
    std::set<std::pair<int, std::string>> rows;
    std::map<std::string, int> fallbacks;
    int atoms = 0, fallen = 0;
    for (size_t r = 0; r < records; ++r) {
        const Charged c = charges_of(job, file, static_cast<int>(r) + 1);
        if (rows.empty()) {
            const Charge_k& k = *job.parameters.charge_k;
            for (int row = 0; row < k.get_nopls_type(); ++row)
                rows.emplace(k.get_opls_type(row), k.get_opls_environment(row));
        }
        for (size_t i = 0; i < c.q.size(); ++i) {
            ++atoms;
            bool found = c.environments[i].empty();
            for (const std::string& d : c.environments[i])
                found = found || rows.count({c.type[i], d}) > 0;
            if (found)
                continue;
            ++fallen;
            const std::string& label = c.descriptions[i];
            ++fallbacks[label.substr(0, label.find(':')) + " " + c.environments[i].back()];
        }
        EXPECT_NEAR(c.total(), c.stated, 1e-6) << c.name;
    }
    std::vector<std::pair<int, std::string>> ranked;
    for (const auto& [group, count] : fallbacks)
        ranked.emplace_back(-count, group);
    std::sort(ranked.begin(), ranked.end());
    std::cout << records << " molecules, " << atoms << " atoms, " << fallen
              << " without an environment row; the most common groups:\n";
    for (size_t k = 0; k < ranked.size() && k < 15; ++k)
        std::cout << "  " << -ranked[k].first << "  " << ranked[k].second << "\n";
    EXPECT_EQ(records, 500u);
    // A template whose descriptions take rows from another group shows here.
    EXPECT_LE(fallen, 2928);
}

// Drug-like molecules (tests/data/compute/opls_druglike_survey.sdf, written by
// tools/make_opls_druglike_survey.py): every one carries the charge its file
// states, and the molecules with an N, O, P or S atom, or a hydrogen on an
// N, O or S, at exactly 0 although the published type it takes has a
// charge (a tetraalkylammonium N has none), are counted, and the atoms listed
// by group with the pairs of published types on their bonds that have no
// increment, which is what leaves them at 0.
TEST(OplsChargeSet, DrugLikeSurveyLeavesNoPolarAtomUncharged)
{
    if (reference_data_dir().empty())
        GTEST_SKIP() << "no published OPLS-AA set beside the project";
    const std::map<int, double> published = published_charges();
    const char* const file = "opls_druglike_survey.sdf";
    const size_t records = data_items(test_data_dir() + "/compute/" + file).size();
    Job job;
    std::map<std::pair<int, std::string>, int> rows;
    std::set<int> increments;
    std::map<std::string, int> groups;
    int uncharged = 0;
    for (size_t r = 0; r < records; ++r) {
        const Charged c = charges_of(job, file, static_cast<int>(r) + 1);
        EXPECT_NEAR(c.total(), c.stated, 1e-6) << c.name;
        if (rows.empty()) {
            const Charge_k& k = *job.parameters.charge_k;
            for (int row = 0; row < k.get_nopls_type(); ++row)
                rows.emplace(std::make_pair(k.get_opls_type(row), k.get_opls_environment(row)),
                             k.get_opls_published(row));
            for (int row = 0; row < k.get_nbndchrg(); ++row)
                increments.insert(k.get_btype(row));
        }
        const int n = static_cast<int>(c.q.size());
        std::vector<int> role(n, -1);
        for (int i = 0; i < n; ++i) {
            std::vector<std::string> tried = c.environments[i];
            tried.push_back("ALL");
            for (const std::string& d : tried)
                if (const auto row = rows.find({c.type[i], d}); role[i] < 0 && row != rows.end())
                    role[i] = row->second;
        }
        bool any = false;
        for (int i = 0; i < n; ++i) {
            const int z = job.atom.get_atomnum(i);
            const bool polar =
                z == 1 ? polar_partner(job, i) : z == 7 || z == 8 || z == 15 || z == 16;
            const auto q = published.find(role[i]);
            if (!polar || std::fabs(c.q[i]) > 1e-6 || (q != published.end() && q->second == 0.0))
                continue;
            any = true;
            std::string missing;
            for (const Partner p : job.atom.partners(i)) {
                const int a = std::min(role[i], role[p.atom]), b = std::max(role[i], role[p.atom]);
                if (a != b && !increments.count(a * 1000 + b))
                    missing += " " + std::to_string(role[i]) + "-" + std::to_string(role[p.atom]);
            }
            const std::string& label = c.descriptions[i];
            ++groups[label.substr(0, label.find(':')) + " " + c.environments[i].back() + " (" +
                     std::to_string(role[i]) + "; no increment:" + missing + ")"];
        }
        uncharged += any;
    }
    std::vector<std::pair<int, std::string>> ranked;
    for (const auto& [group, count] : groups)
        ranked.emplace_back(-count, group);
    std::sort(ranked.begin(), ranked.end());
    std::cout << uncharged << " of " << records
              << " drug-like molecules with a polar atom at 0; the atoms by group:\n";
    for (const auto& [count, group] : ranked)
        std::cout << "  " << -count << "  " << group << "\n";
    EXPECT_EQ(records, 850u);
    EXPECT_EQ(uncharged, 0);
}

// The added-parameter file has no record for the published type of an
// environment, but its environment charges ("oplschrg") and bond increments
// ("bndchrg", between published types) reach the OPLS-AA charges of a job
// while the file is switched on, and leave them when it is switched off.
TEST(OplsChargeSet, AddedParameterFileChangesChargesThroughItsChargeRecords)
{
    const auto items = data_items(test_data_dir() + "/compute/" + SET);
    Job job;
    int record = 0;
    for (size_t r = 0; r < items.size() && record == 0; ++r)
        if (charges_of(job, SET, static_cast<int>(r) + 1).name == "dimethyl sulfoxide")
            record = static_cast<int>(r) + 1;
    ASSERT_GT(record, 0);
    const std::string added = job.dir.filePath("dmso.prm").toStdString();
    std::ofstream(added) << "oplschrg 75 0.25 SOCC\nbndchrg 437 438 -0.5\n";
    job.parameters.get_added_const(added);
    struct Case {
        bool on;
        double sulfur, oxygen;
    };
    for (const Case& c : {Case{true, 0.25, -0.5}, Case{false, 0.13, -0.42}}) {
        charges_of(job, SET, record);
        job.compute.set_added_param(c.on);
        job.forcefield.set_field(Field::OPLSAA);
        {
            job.compute.do_singlepoint();
        }
        EXPECT_NEAR(job.atom.get_charge(1), c.sulfur, 1e-9) << (c.on ? "on" : "off");
        EXPECT_NEAR(job.atom.get_charge(3), c.oxygen, 1e-9) << (c.on ? "on" : "off");
    }
}
