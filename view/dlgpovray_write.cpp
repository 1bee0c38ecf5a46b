/*
 * Turns the molecule, the current view and the dialog settings into one POV-Ray scene text. Atoms
 * are moved into view coordinates, and their bounding box fixes the camera distance, floor height
 * and stereo offset. Declarations, camera and lights come first, then the geometry, written twice
 * for stereo. The geometry refers to textures and radii by element symbol or molecule number, so
 * those names must match the declarations.
 */
#include "view/dlgpovray.h"

#include "io/save_text.h"
#include "model/atom.h"
#include "model/elements.h"
#include "view/glwidget.h"
#include "view/povtables.h"

#include <Eigen/Core>
#include <algorithm>
#include <sstream>

namespace {

constexpr int LONE_PAIR = 20;

// One line of three view coordinates: "x, y, z".
std::string point(const Eigen::Vector3d& p)
{
    std::ostringstream s;
    s << p.x() << ", " << p.y() << ", " << p.z();
    return s.str();
}

}  // namespace

void dlgPovRay::write_pov(std::string path)
{
    complete_lists();
    const bool by_molecule = colors_by_molecule();
    const int natom = atom->get_natom();

    // View coordinates let the scene's camera stay fixed on the z axis and still show the molecule
    // as it is turned on screen. The fourth coordinate 1 makes the matrix's translation apply.
    const Eigen::Matrix4d m = glwidget->get_modelview();
    std::vector<Eigen::Vector3d> view(natom);
    for (int i = 0; i < natom; ++i) {
        const Eigen::Vector4d p(atom->get_x(i), atom->get_y(i), atom->get_z(i), 1.0);
        view[i] = (m * p).head<3>();
    }

    // The box starts inside out so that the first atom sets both corners. Without atoms the
    // extents stay at -200000 and the distance falls back to 30.
    Eigen::Vector3d lo(100000, 100000, 100000);
    Eigen::Vector3d hi(-100000, -100000, -100000);
    // Sticks are measured by atom centres alone. Balls count with the full radius here, though
    // they are drawn smaller.
    const double s = (stick && !blob) ? 0.0 : atom_factor;
    for (int i = 0; i < natom; ++i) {
        const double r = get_element_vdwradius(atom->get_atomnum(i)) * s;
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], view[i][k] - r);
            hi[k] = std::max(hi[k], view[i][k] + r);
        }
    }
    // The camera angle of 20 degrees shows a width of about 0.35 times the distance. A molecule 10
    // wide gives 40, so about 14 is visible; stereo doubles the factor, as its two copies span 22
    // and need the 28 visible at 80.
    const double dx = (stereo ? 8 : 4) * (hi.x() - lo.x());
    const double dy = 4 * (hi.y() - lo.y());
    const double dz = 4 * (hi.z() - lo.z());
    double distance = dx;
    if (dy > distance)
        distance = dy;
    if (dz > distance)
        distance = dz;
    if (distance < 30)
        distance = 30;

    const auto symbol = [this](int i) { return get_element_name(atom->get_atomnum(i)); };
    // Must agree with the declarations below: molecule 0 is Texture_1 in both places.
    const auto texture_of = [&](int i) {
        return by_molecule ? std::to_string(atom->get_molecule(i) + 1) : symbol(i);
    };

    std::ostringstream f;
    f << "/* \n"
      << "   POV-Ray Scene Description File writen by \n"
      << "   Quarvex \n"
      << "*/ \n"
      << "#include \"colors.inc\" \n"
      << "#include \"textures.inc\" \n"
      << "#include \"metals.inc\" \n"
      << "#declare Plastic       = finish { phong 0.4 phong_size 40  } \n"
      << "\n";

    if (by_molecule) {
        for (const MyTriplet& t : molecule_list) {
            f << "#declare Texture_" << t.key + 1 << "   = texture {\n"
              << "              pigment {color " << Colors[t.color].name << "} \n"
              << "              finish { " << Finish[t.finish] << " }  } \n"
              << "\n";
        }
    }
    // Needed in molecule colouring too, because spheres take their Radius_ by element there as
    // well. The name ending in b has no transmit and serves the blob surface; the plain one
    // carries it and serves the other element-coloured shapes.
    for (const MyTriplet& t : element_list) {
        const std::string el = get_element_name(t.key);
        const std::string& color = Colors[t.color].name;
        const std::string& finish = Finish[t.finish];
        f << "#declare  Texture_" << el << "b   = texture { \n"
          << "                    pigment { color " << color << " } \n"
          << "                    finish { " << finish << " }  } \n"
          << "\n"
          << "#declare  Texture_" << el << "   = texture { \n"
          << "                    pigment { color " << color << " transmit " << transmit << " } \n"
          << "                    finish { " << finish << " }  } \n"
          << "\n"
          << "#declare  Radius_" << el << "   = " << get_element_vdwradius(t.key) << "; \n"
          << "\n";
    }

    // Balls and sticks shrink the radii to a fifth: radius 1.5 with atom factor 1 becomes 0.3,
    // then 0.233 after the .7782 scale on the spheres. The negative right vector makes x grow to
    // the right for this camera on the positive z axis, as in the OpenGL view; a positive one
    // would mirror the molecule.
    f << "\n"
      << "#declare  Bond_Radius   = " << bond_factor << ";\n"
      << "#declare  Radius_Scale   = " << ((ball || stick) ? 0.2 * atom_factor : atom_factor) << ";\n"
      << "#declare  Bond_Truncate    =  0 ;\n"
      << "#declare  View_Distance   = " << distance << ";\n"
      << "\n"
      << "global_settings  { assumed_gamma 2.2  ambient_light rgb < 1, 1, 1 > } \n"
      << "camera { \n"
      << "         location < 0.0, 0.0, View_Distance > \n"
      << "         angle  20.0 \n"
      << "         up       <  0.00, 1.0, 0.0 > \n"
      << "         right    < -1.33, 0.0, 0.0 > \n"
      << "         look_at  <  0.00, 0.0, 0.0 > \n"
      << "        } \n"
      << "background { color " << Colors[background].name << " }\n"
      << "light_source { < 0.0, 0.0, 100.0 > \n"
      << "      color red 1.0 green 1.0 blue 1.0 } \n"
      << "light_source { < 100.0, 100.0,  0.0 > \n"
      << "      color red 1.5 green 1.5 blue 1.5 } \n";
    if (blob)
        f << "light_source { < 0.0, 100.0,  0.0 > \n"
          << "      color red 1.5 green 1.5 blue 1.5 } \n";
    f << "\n";

    if (floor)
        f << "plane { \n"
          << "       y, " << lo.y() - 0.5 << "\n"
          << "       pigment { White }\n"
          << "       normal { average normal_map { [gradient x] } } \n"
          << " } \n"
          << "\n";

    if (blob)
        f << "\n"
          << "// create a smooth blobby shape \n"
          << "#declare StrengthVal = 1.0; // (+ or -) strength of component's radiating density \n"
          << "\n";

    // Each stereo copy moves 0.6 widths aside: for width 10 the shifts are -6 and 6, leaving a gap
    // of 2 between the copies.
    const double shift = 0.6 * (hi.x() - lo.x());
    const int passes = stereo ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        f << "union { \n"
          << "\n";
        if (blob)
            f << "blob { \n"
              << "threshold 0.35 \n"
              << "// threshold (0.0 < threshold  <= StrengthVal) surface falloff threshold # \n"
              << "// use 0.01 for CPK \n";

        for (int i = 0; i < natom; ++i) {
            // Lone pairs are not drawn, but they did count in the box above.
            if (atom->get_mmx_type(i) == LONE_PAIR)
                continue;
            const std::string el = symbol(i);
            const std::string tex = texture_of(i);
            const std::string at = point(view[i]);
            // The sphere is still open here; each branch that uses it adds the closing brace.
            // Scale has to come before translate, because POV-Ray applies them in order and would
            // otherwise scale the position too.
            const std::string sphere = "           sphere { <0.0, 0.0, 0.0 >, Radius_" + el + " *Radius_Scale";
            if (blob) {
                f << sphere << ", StrengthVal*Radius_" << el << "\n"
                  << "           texture { Texture_" << tex << (by_molecule ? "" : "b") << " } \n"
                  << "           scale  < .7782, .7782, .7782 > \n";
                if (by_molecule)
                    f << "           translate < " << at << " > } \n";
                else
                    f << "           translate < " << at << " >  }\n"
                      << "\n";
            } else if (stick && by_molecule) {
                f << sphere << " \n"
                  << "           texture { Texture_" << tex << " } \n"
                  << "           scale  < .7782, .7782, .7782 > \n"
                  << "           translate < " << at << " > } \n";
            } else if (stick) {
                // The sphere has the radius of the bonds, so it rounds the joint where cylinders
                // meet.
                f << "   object { \n"
                  << "           sphere { <0.0, 0.0, 0.0 >, Bond_Radius } \n"
                  << "           texture { Texture_" << tex << " } \n"
                  << "           scale  < 1.0, 1.0, 1.0 > \n"
                  << "           translate < " << at << " > \n"
                  << "           } \n"
                  << "\n";
            } else {
                // Serves both CPK and ball; their sizes differ through Radius_Scale alone.
                f << (by_molecule ? "  object { \n" : "   object { \n")
                  << sphere << " }\n"
                  << "           texture { Texture_" << tex << " } \n"
                  << "           scale  < .7782, .7782, .7782 > \n"
                  << "           translate < " << at << " > \n"
                  << (by_molecule ? "        } \n" : "           } \n")
                  << "\n";
            }
        }
        if (blob)
            f << " } \n";

        if (ball || stick) {
            const auto cylinder = [&f](const Eigen::Vector3d& a, const Eigen::Vector3d& b,
                                       const std::string& tex) {
                f << "   cylinder { < " << point(a) << " > \n"
                  << "              < " << point(b) << " > Bond_Radius \n"
                  << "              texture { Texture_" << tex << " }  } \n"
                  << "\n";
            };
            for (int k = 0; k < atom->get_nbond(); ++k) {
                const BondList bond = atom->get_bond(k);
                if (atom->get_mmx_type(bond.i) == LONE_PAIR || atom->get_mmx_type(bond.j) == LONE_PAIR)
                    continue;
                // In molecule colouring the first atom's molecule colours the whole bond.
                // Otherwise the bond is split at its midpoint: from x = 0 to 1.5 the two colours
                // meet at 0.75.
                if (by_molecule) {
                    cylinder(view[bond.i], view[bond.j], texture_of(bond.i));
                } else {
                    const Eigen::Vector3d mid = (view[bond.i] + view[bond.j]) / 2;
                    cylinder(view[bond.i], mid, symbol(bond.i));
                    cylinder(mid, view[bond.j], symbol(bond.j));
                }
            }
        }

        // Small spheres at the atom centres inside the blob; they use the element texture even in
        // molecule colouring.
        if (blob) {
            for (int i = 0; i < natom; ++i) {
                if (atom->get_mmx_type(i) == LONE_PAIR)
                    continue;
                f << "   object { \n"
                  << "          sphere  { < 0.0, 0.0, 0.0 >, Bond_Radius } \n"
                  << "          texture   { Texture_" << symbol(i) << " }\n"
                  << "          scale     <     1.0,    1.0,    1.0 > \n"
                  << "          translate <  " << point(view[i]) << " > \n"
                  << "   }\n"
                  << "\n";
            }
        }

        // POV-Ray applies transforms in the order written, so an angle put here turns the copy
        // about the origin before the shift moves it.
        for (int k = 0; k < 3; ++k)
            f << "  rotate    <     0.0000,    0.0000,   0.0000 > \n";
        if (stereo)
            f << "  translate <    " << (pass == 0 ? -shift : shift) << ",    0.0000,   0.0000 > \n";
        else
            f << "  translate <     0.0000,    0.0000,   0.0000 > \n";
        f << " }\n";
    }

    save_text(path, f.str(), false);
}
