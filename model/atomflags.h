#ifndef QUARVEX_ATOMFLAGS_H
#define QUARVEX_ATOMFLAGS_H

// The bits of an atom's flag word, shared by the whole program.

constexpr int PI_ATOM = 0x1;          // member of a conjugated pi system
constexpr int HBOND_MARK = 0x2;       // marked for hydrogen bonding
constexpr int AROMATIC_ATOM = 0x4;    // member of an aromatic ring
constexpr int METAL_MARK = 0x8;       // metal centre marked by the user
constexpr int METAL_E1 = 0x10;        // electron-count options of a marked metal
constexpr int METAL_E2 = 0x20;
constexpr int METAL_E3 = 0x40;
constexpr int METAL_E4 = 0x80;
constexpr int TYPE_FIXED = 0x100;     // types given by the user or the file; typers keep them
constexpr int RADICAL_MARK = 0x200;   // one unpaired electron, as a structure file gave it
constexpr int SMILES_MARK = 0x400;    // a stereocentre the SMILES writer marked
constexpr int EPIMER_MARK = 0x800;    // on the side being inverted
constexpr int LINK_START = 0x1000;    // connector atoms of templates and monomers
constexpr int LINK_END = 0x2000;
constexpr int LINK_START2 = 0x4000;
constexpr int LINK_END2 = 0x8000;
constexpr int LINK_START3 = 0x10000;
constexpr int LINK_END3 = 0x20000;
constexpr int FG_MARK = 0x40000;      // connector of the chain a residue template extends
constexpr int EITHER_DOUBLE = 0x100000; // end of a double bond whose E or Z its file left open
constexpr int RING3 = 0x400000;       // member of a 3-, 4-, 5- or 6-membered ring
constexpr int RING4 = 0x800000;
constexpr int RING5 = 0x1000000;
constexpr int RING6 = 0x2000000;
constexpr int MOVE_MARK = 0x4000000;  // on the side a bond rotation turns
constexpr int BACKBONE_N = 0x8000000; // protein backbone roles
constexpr int BACKBONE_CA = 0x10000000;
constexpr int BACKBONE_C = 0x20000000;
constexpr int BACKBONE_O = 0x40000000;

#endif
