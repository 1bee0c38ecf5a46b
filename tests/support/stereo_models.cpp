#include "tests/support/stereo_models.h"

#include <Eigen/Core>

std::unique_ptr<TestModel> build_centre(const std::vector<ModelAtom>& atoms,
                                        const std::vector<ModelBond>& bonds, bool mirror, Field field)
{
    auto model = build_model(atoms, bonds, field);
    Atom& m = model->atom;
    // The roots at angles 0, 120 and 240 degrees below the xy plane and the
    // fourth on +z: viewed with the fourth away, the first three run clockwise.
    const Eigen::Vector3d corners[4] = {
        {0.943, 0.0, -0.333}, {-0.471, 0.816, -0.333}, {-0.471, -0.816, -0.333}, {0.0, 0.0, 1.0}};
    std::vector<bool> placed(m.get_natom(), false);
    m.set_coord(0, Eigen::Vector3d::Zero());
    placed[0] = true;
    for (int k = 0; k < 4; ++k) {
        const int root = m.get_iat(0, k);
        if (root < 0)
            continue;
        m.set_coord(root, 1.5 * corners[k]);
        placed[root] = true;
    }
    for (const ModelBond& b : bonds) {
        for (auto [from, to] : {std::pair{b.i, b.j}, std::pair{b.j, b.i}}) {
            if (placed[from] && !placed[to]) {
                const Eigen::Vector3d out = m.get_coord(from);
                m.set_coord(to, out + 1.1 * out.normalized() + Eigen::Vector3d(0.1 * to, 0.0, 0.0));
                placed[to] = true;
            }
        }
    }
    if (mirror) {
        for (int i = 0; i < m.get_natom(); ++i)
            m.set_z(i, -m.get_z(i));
    }
    return model;
}

std::unique_ptr<TestModel> butan_2_ol(bool mirror)
{
    // 0 C2, 1 O, 2 C3, 3 C1, 4 H, 5 C4, 6 H on O, 7-8 on C3, 9-11 on C1, 12-14 on C4.
    std::vector<ModelAtom> atoms = atoms_of({"C", "O", "C", "C", "H", "C", "H", "H", "H", "H", "H",
                                             "H", "H", "H", "H"});
    std::vector<ModelBond> bonds = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {2, 5}, {1, 6}, {2, 7}, {2, 8},
                                    {3, 9}, {3, 10}, {3, 11}, {5, 12}, {5, 13}, {5, 14}};
    return build_centre(atoms, bonds, mirror);
}
