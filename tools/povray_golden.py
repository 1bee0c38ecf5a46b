# Golden POV-Ray scenes typed line by line, for methane at the
# identity view: C at the origin, H at (+-0.63, +-0.63, +-0.63).
import os
out = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'data', 'povray')
H = ["/* ", "   POV-Ray Scene Description File writen by ", "   Quarvex ", "*/ ",
     '#include "colors.inc" ', '#include "textures.inc" ', '#include "metals.inc" ',
     "#declare Plastic       = finish { phong 0.4 phong_size 40  } ", ""]
def mol_tex(n, color):
    return ["#declare Texture_%d   = texture {" % n,
            "              pigment {color %s} " % color,
            "              finish { Plastic }  } ", ""]
def el_tex(el, color, finish, transmit, radius):
    return ["#declare  Texture_%sb   = texture { " % el,
            "                    pigment { color %s } " % color,
            "                    finish { %s }  } " % finish, "",
            "#declare  Texture_%s   = texture { " % el,
            "                    pigment { color %s transmit %s } " % (color, transmit),
            "                    finish { %s }  } " % finish, "",
            "#declare  Radius_%s   = %s; " % (el, radius), ""]
METHANE_TEX = el_tex("C", "Cyan", "Plastic", "0.5", "1.94") + el_tex("H", "Gray60 ", "Plastic", "0.5", "1.5")
def settings(bond, scale, dist, bg="Blue", blob=False):
    L = ["", "#declare  Bond_Radius   = %s;" % bond, "#declare  Radius_Scale   = %s;" % scale,
         "#declare  Bond_Truncate    =  0 ;", "#declare  View_Distance   = %s;" % dist, "",
         "global_settings  { assumed_gamma 2.2  ambient_light rgb < 1, 1, 1 > } ",
         "camera { ", "         location < 0.0, 0.0, View_Distance > ", "         angle  20.0 ",
         "         up       <  0.00, 1.0, 0.0 > ", "         right    < -1.33, 0.0, 0.0 > ",
         "         look_at  <  0.00, 0.0, 0.0 > ", "        } ",
         "background { color %s }" % bg,
         "light_source { < 0.0, 0.0, 100.0 > ", "      color red 1.0 green 1.0 blue 1.0 } ",
         "light_source { < 100.0, 100.0,  0.0 > ", "      color red 1.5 green 1.5 blue 1.5 } "]
    if blob:
        L += ["light_source { < 0.0, 100.0,  0.0 > ", "      color red 1.5 green 1.5 blue 1.5 } "]
    return L + [""]
P = ["0, 0, 0", "0.63, 0.63, 0.63", "-0.63, -0.63, 0.63", "-0.63, 0.63, -0.63", "0.63, -0.63, -0.63"]
MID = ["0.315, 0.315, 0.315", "-0.315, -0.315, 0.315", "-0.315, 0.315, -0.315", "0.315, -0.315, -0.315"]
EL = ["C", "H", "H", "H", "H"]
def sphere_el(el, p):
    return ["   object { ", "           sphere { <0.0, 0.0, 0.0 >, Radius_%s *Radius_Scale }" % el,
            "           texture { Texture_%s } " % el, "           scale  < .7782, .7782, .7782 > ",
            "           translate < %s > " % p, "           } ", ""]
def stick_el(el, p):
    return ["   object { ", "           sphere { <0.0, 0.0, 0.0 >, Bond_Radius } ",
            "           texture { Texture_%s } " % el, "           scale  < 1.0, 1.0, 1.0 > ",
            "           translate < %s > " % p, "           } ", ""]
def stick_mol(el, n, p):
    return ["           sphere { <0.0, 0.0, 0.0 >, Radius_%s *Radius_Scale " % el,
            "           texture { Texture_%d } " % n, "           scale  < .7782, .7782, .7782 > ",
            "           translate < %s > } " % p]
def blob_el(el, p):
    return ["           sphere { <0.0, 0.0, 0.0 >, Radius_%s *Radius_Scale, StrengthVal*Radius_%s" % (el, el),
            "           texture { Texture_%sb } " % el, "           scale  < .7782, .7782, .7782 > ",
            "           translate < %s >  }" % p, ""]
def cyl(a, b, tex):
    return ["   cylinder { < %s > " % a, "              < %s > Bond_Radius " % b,
            "              texture { Texture_%s }  } " % tex, ""]
def half_bonds():
    L = []
    for k in range(4):
        L += cyl(P[0], MID[k], "C") + cyl(MID[k], P[k + 1], "H")
    return L
def tail(shift=None):
    L = ["  rotate    <     0.0000,    0.0000,   0.0000 > "] * 3
    if shift is None:
        L.append("  translate <     0.0000,    0.0000,   0.0000 > ")
    else:
        L.append("  translate <    %s,    0.0000,   0.0000 > " % shift)
    return L + [" }"]
def write(name, lines):
    with open(os.path.join(out, name), 'w') as f:
        f.write("".join(l + "\n" for l in lines))

ball = ["union { ", ""] + sum((sphere_el(e, p) for e, p in zip(EL, P)), []) + half_bonds() + tail()
write("methane_ball.pov", H + METHANE_TEX + settings("0.08", "0.2", "30") + ball)

cpk = ["union { ", ""] + sum((sphere_el(e, p) for e, p in zip(EL, P)), []) + tail()
write("methane_cpk.pov", H + METHANE_TEX + settings("0.08", "1", "30") + cpk)

stick = ["union { ", ""] + sum((stick_el(e, p) for e, p in zip(EL, P)), []) + half_bonds() + tail()
write("methane_stick.pov", H + METHANE_TEX + settings("0.08", "0.2", "30") + stick)

stick_m = (["union { ", ""] + sum((stick_mol(e, 1, p) for e, p in zip(EL, P)), [])
           + sum((cyl(P[0], P[k + 1], "1") for k in range(4)), []) + tail())
write("methane_stick_molecule.pov",
      H + mol_tex(1, "Blue") + el_tex("C", "Cyan", "Plastic", "0.5", "1.94")
      + el_tex("H", "Blue", "Plastic", "0.5", "1.5") + settings("0.08", "0.2", "30") + stick_m)

blob = (["", "// create a smooth blobby shape ",
         "#declare StrengthVal = 1.0; // (+ or -) strength of component's radiating density ", "",
         "union { ", "", "blob { ", "threshold 0.35 ",
         "// threshold (0.0 < threshold  <= StrengthVal) surface falloff threshold # ", "// use 0.01 for CPK "]
        + sum((blob_el(e, p) for e, p in zip(EL, P)), []) + [" } "]
        + sum((["   object { ", "          sphere  { < 0.0, 0.0, 0.0 >, Bond_Radius } ",
                "          texture   { Texture_%s }" % e, "          scale     <     1.0,    1.0,    1.0 > ",
                "          translate <  %s > " % p, "   }", ""] for e, p in zip(EL, P)), [])
        + tail())
write("methane_blob.pov", H + METHANE_TEX + settings("0.08", "1", "30", blob=True) + blob)

# Stereo with floor, ball and stick: the box runs from -2.13 to 2.13 on each
# axis, so 8 x 4.26 = 34.08 is the view distance, the floor lies at -2.63 and
# the passes move by -+0.6 x 4.26 = 2.556.
floor = ["plane { ", "       y, -2.63", "       pigment { White }",
         "       normal { average normal_map { [gradient x] } } ", " } ", ""]
body = ["union { ", ""] + sum((sphere_el(e, p) for e, p in zip(EL, P)), []) + half_bonds()
write("methane_stereo_floor.pov", H + METHANE_TEX + settings("0.08", "0.2", "34.08") + floor
      + body + tail("-2.556") + body + tail("2.556"))

write("empty.pov", H + settings("0.08", "0.2", "30") + ["union { ", ""] + tail())
