// The Asymptote scene: the molecule in its own coordinates, in hundredths of
// an angstrom, with spheres, bond lines and the placed measurement queries.

#include "io/save_text.h"
#include "model/atom.h"
#include "model/elements.h"
#include "view/glwidget.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace {
constexpr int LONE_PAIR = 20;
constexpr int ORDINARY_HYDROGEN = 5;  // MMX type
constexpr int MOLECULE_COLORS = 12;   // label kind

// One colour of the scene, found again through key by pen_of. For an element, name is the bare
// element name, and "Sphere" or "Pen" is appended where it is written out; for a molecule colour
// it is already the whole pen name, such as Sub4Pen.
struct AsyPen {
    int key;  // atomic number or molecule colour number
    std::string name;
    std::string color;
};

std::string palette_color(int index)
{
    double r, g, b;
    GLWidget::get_icolor(index, &r, &g, &b);
    std::ostringstream s;
    s << "rgb(" << r << "," << g << "," << b << ")";
    return s.str();
}

// Carbon is black and hydrogen grey whatever colours the model has set; for other elements the
// model's slot z holds a palette index, which palette_color turns into text.
std::string element_color(const Atom& atom, int z)
{
    if (z == 6)
        return "rgb(0.0,0.0,0.0)";
    if (z == 1)
        return "rgb(0.6,0.6,0.6)";
    return palette_color(atom.get_atom_color(z));
}

// For molecule numbers from 0 up this gives 1 to 10, so molecules 3 and 13 both get colour 4 and
// share one pen.
int molecule_color(const Atom& atom, int i)
{
    return atom.get_molecule(i) % 10 + 1;
}

// The key must be in the list, because the result of the search is dereferenced without a test.
// The collecting loop in write_asy_file ensures this for atoms that are not lone pairs, and for
// molecule pens only while colouring by molecule.
const AsyPen& pen_of(const std::vector<AsyPen>& pens, int key)
{
    return *std::find_if(pens.begin(), pens.end(), [key](const AsyPen& p) { return p.key == key; });
}

// Fixed notation with p decimals, right-aligned in w characters.
std::string fixed(double v, int w, int p)
{
    // Longer results are cut to 63 characters; fixed(1.5, 8, 4) gives two spaces and then 1.5000.
    char text[64];
    std::snprintf(text, sizeof text, "%*.*f", w, p, v);
    return text;
}

// Only the three numbers, without brackets, which the callers add: (1.5, 0, -0.25) becomes
// 150,0,-25.
std::string scaled(const Eigen::Vector3d& p)
{
    std::ostringstream s;
    s << 100 * p.x() << "," << 100 * p.y() << "," << 100 * p.z();
    return s.str();
}

// The number of picked atoms m selects the measurement: four a torsion, three an angle, two a
// distance, and one the position, charge and chirality. The last case reads q[0], so m must be at
// least 1.
std::string asy_query_text(Atom& atom, const QueryAtoms& q, int m)
{
    const auto hydrogen = [&atom](int i) { return atom.get_mmx_type(i) == ORDINARY_HYDROGEN; };
    switch (m) {
    case 4: {
        const std::string torsion = fixed(atom.dihdrl(q[0], q[1], q[2], q[3]), 8, 4) + " Deg";
        // The coupling constant is added only for a hydrogen at each end whose first neighbour is
        // the middle atom next to it in the query, as in H-C-C-H picked in chain order.
        if (hydrogen(q[0]) && hydrogen(q[3]) && atom.get_iat(q[0], 0) == q[1] && atom.get_iat(q[3], 0) == q[2])
            return fixed(atom.couple(q[0], q[1], q[2], q[3]), 8, 4) + " Hz  " + torsion;
        return torsion;
    }
    case 3:
        return fixed(atom.angljm(q[0], q[1], q[2]), 8, 4) + " Deg";
    case 2: {
        std::string text = fixed(atom.distjm(q[0], q[1]), 8, 4) + " A";
        if (hydrogen(q[0]) && hydrogen(q[1])) {
            const int ha = atom.get_iat(q[0], 0);
            const int hb = atom.get_iat(q[1], 0);
            // Two hydrogens on bonded atoms also get their coupling and the torsion through those
            // atoms, though only the hydrogens were picked. The tests for 0 or more come first
            // because a hydrogen without a neighbour has no valid index to hand to is_bond.
            if (ha >= 0 && hb >= 0 && atom.is_bond(ha, hb))
                text += fixed(atom.couple(q[0], ha, hb, q[1]), 8, 3) + "  Hz  "
                        + fixed(atom.dihdrl(q[0], ha, hb, q[1]), 8, 3) + "  Deg ";
        }
        return text;
    }
    default: {
        const int a = q[0];
        const int c = atom.find_chirality(a);
        return "XYZ: " + fixed(atom.get_x(a), 8, 3) + " " + fixed(atom.get_y(a), 8, 3) + " "
               + fixed(atom.get_z(a), 8, 3) + " Chrg: " + fixed(atom.get_charge(a), 8, 3)
               + "  Chiral: " + (c == 1 ? "R" : c == -1 ? "S" : "?");
    }
    }
}
}  // namespace

// The pens are collected first, since Asymptote needs each one declared before a draw command
// names it. The text then grows in memory in the order header, spheres, bonds, queries, and goes
// to save_text in one piece at the end.
void GLWidget::write_asy_file(const std::string& path)
{
    asyFile = path;
    const int natom = atom->get_natom();
    const bool byMolecule = labelStyle == MOLECULE_COLORS;
    const auto position = [this](int i) { return Eigen::Vector3d(atom->get_x(i), atom->get_y(i), atom->get_z(i)); };

    std::vector<AsyPen> elements;
    std::vector<AsyPen> molecules;
    // Each element and molecule colour enters once, in order of first appearance. Lone pairs get
    // no pen here, so the loops below have to skip them too before they call pen_of.
    for (int i = 0; i < natom; ++i) {
        if (is_lone_pair(i))
            continue;
        const int z = atom->get_atomnum(i);
        if (std::none_of(elements.begin(), elements.end(), [z](const AsyPen& p) { return p.key == z; }))
            elements.push_back({z, get_element_name(z), element_color(*atom, z)});
        const int k = molecule_color(*atom, i);
        if (byMolecule && std::none_of(molecules.begin(), molecules.end(), [k](const AsyPen& p) { return p.key == k; }))
            molecules.push_back({k, "Sub" + std::to_string(k) + "Pen", palette_color(k)});
    }

    // The camera's height on the z axis follows the extent of the molecule in z, but is at least
    // 30 angstrom: an extent of 9 still puts it at 3000 scene units, one of 42 at 4200.
    double depth = 30;
    if (natom > 0) {
        double lo = atom->get_z(0), hi = atom->get_z(0);
        for (int i = 1; i < natom; ++i) {
            lo = std::min(lo, atom->get_z(i));
            hi = std::max(hi, atom->get_z(i));
        }
        depth = std::max(hi - lo, 30.0);
    }
    const int width = (tubeStyle || bsStyle) ? 12 : 4;
    const std::string widthText = "linewidth(" + std::to_string(width) + ")";
    // Balls are a fifth of the van der Waals radius: 1.7 angstrom gives a sphere of 34 units
    // instead of 170. Ball and stick decides the size even when the space-filling style is on as
    // well.
    const double radiusFactor = bsStyle ? 0.2 : 1.0;

    std::ostringstream f;
    f << "import three;\n"
      << "currentprojection=perspective(0,0," << 100 * depth << ");\n"
      << "currentlight.background=white;\n\n"
      << "real bondRadius=" << width << ";\n\n";
    for (const AsyPen& e : elements)
        f << "surface " << e.name << "Sphere=scale3(" << get_element_vdwradius(e.key) * 100 * radiusFactor
          << ")*unitsphere;\n";
    f << "\n";
    for (const AsyPen& e : elements)
        f << "pen " << e.name << "Pen=" << e.color << ";\n";
    // Declared under the same condition as the query block at the end, which is the only user of
    // this pen.
    if (nquery > 0)
        f << "pen queryPen=rgb(1.0,0.0,1.0);\n";
    for (const AsyPen& m : molecules)
        f << "pen " << m.name << "=" << m.color << ";\n";

    if (cpkStyle || bsStyle) {
        for (int i = 0; i < natom; ++i) {
            if (is_lone_pair(i))
                continue;
            const std::string& el = pen_of(elements, atom->get_atomnum(i)).name;
            f << "draw(shift(" << scaled(position(i)) << ")*" << el << "Sphere," << el << "Pen);\n";
        }
    }

    if (stickStyle || tubeStyle || bsStyle) {
        const auto segment = [&f, &widthText](const Eigen::Vector3d& p1, const Eigen::Vector3d& p2,
                                             const std::string& pen) {
            f << "draw((" << scaled(p1) << ") -- (" << scaled(p2) << ")," << pen << "+" << widthText << ");\n";
        };
        for (int k = 0; k < atom->get_nbond(); ++k) {
            const BondList b = atom->get_bond(k);
            // A bond needs both ends shown. The lone pair tests also protect pen_of, which would
            // find no entry for an element that only lone pairs carry.
            if (!molecule_shown(b.i) || !molecule_shown(b.j) || is_lone_pair(b.i) || is_lone_pair(b.j))
                continue;
            const int zi = atom->get_atomnum(b.i);
            const int zj = atom->get_atomnum(b.j);
            const std::string pen1 = byMolecule ? pen_of(molecules, molecule_color(*atom, b.i)).name
                                                : pen_of(elements, zi).name + "Pen";
            const std::string pen2 = byMolecule ? pen1 : pen_of(elements, zj).name + "Pen";
            // Coordination bonds and any order beyond three: one line.
            std::vector<double> offsets{0.0};
            // The offsets are fractions of q, which is perpendicular to the bond in the xy plane
            // and half its projected length. A double bond from (0,0,0) to (1.4,0,0) has q =
            // (0,-0.7,0), so its lines lie at y = -0.042 and 0.042.
            if (b.order == 2)
                offsets = {0.06, -0.06};
            else if (b.order == 3)
                offsets = {0.12, -0.12, 0.0};
            const Eigen::Vector3d pi = position(b.i);
            const Eigen::Vector3d pj = position(b.j);
            const Eigen::Vector3d q((pj.y() - pi.y()) / 2, (pi.x() - pj.x()) / 2, 0.0);
            for (double o : offsets) {
                const Eigen::Vector3d p1 = pi + o * q;
                const Eigen::Vector3d p2 = pj + o * q;
                // One line is enough when both halves have the same colour; otherwise the bond
                // changes pen at its midpoint.
                if (byMolecule || zi == zj) {
                    segment(p1, p2, pen1);
                } else {
                    const Eigen::Vector3d mid = (p1 + p2) / 2;
                    segment(p1, mid, pen1);
                    segment(mid, p2, pen2);
                }
            }
        }
    }

    if (nquery > 0) {
        // The entry being picked follows the placed ones, unless the table is full.
        const int last = std::min(nquery, MAXQUERY - 1);
        for (int n = 0; n <= last; ++n) {
            const Eigen::Vector3d& L = queryPos[n];
            if (std::fabs(L.x()) <= 0.01 || std::fabs(L.y()) <= 0.01)
                continue;
            const QueryAtoms& q = queryAtoms[n];
            // Entries naming atoms that a deletion took away are left out.
            const int m = query_atom_count(q, natom);
            if (m < 0)
                continue;
            f << "pen p=queryPen;\n";
            // Without a picked atom there is no q[0] for the lines and the text below.
            if (m == 0)
                continue;
            const auto line = [&f](const Eigen::Vector3d& a, const Eigen::Vector3d& b) {
                f << "draw((" << scaled(a) << ") -- (" << scaled(b) << "),p+linewidth(4));\n";
            };
            // The label point is joined to the first and the last picked atom only; the inner
            // atoms of an angle or torsion get no line.
            line(position(q[0]), L);
            if (m > 1)
                line(L, position(q[m - 1]));
            // The text moves by 0.1 angstrom in x, y and z, upwards when the first atom lies below
            // the label point and downwards otherwise, so that it leaves the side the first line
            // comes from.
            const double shift = atom->get_y(q[0]) < L.y() ? 0.1 : -0.1;
            const Eigen::Vector3d T = L + Eigen::Vector3d::Constant(shift);
            f << "label(\"" << asy_query_text(*atom, q, m) << "\",(" << scaled(T) << "),queryPen);\n";
        }
    }
    save_text(path, f.str(), false);
}
