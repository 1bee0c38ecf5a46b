#ifndef QUARVEX_READSMILES_H
#define QUARVEX_READSMILES_H

// Reads one SMILES line (the SMILES text, optionally a blank and a title)
// into the model. Every component is parsed whole before anything reaches
// the model, so a line that cannot be read leaves the model as it was. The
// reader adds no implicit hydrogens: an atom outside brackets gets the bonds
// written, and the hydrogen count of a bracket atom makes explicit atoms.
// Aromatic atoms get a Kekule structure, "@"/"@@" centres and "/"/"\"
// double bonds keep their standard meaning, and the embedder gives the new
// atoms 3D coordinates; several components are laid out side by side
// along x in one molecule.

#include "io/file_atom.h"
#include "model/kekule.h"
#include "model/records.h"

#include <functional>
#include <string>
#include <vector>

class Atom;
class Parameters;

class ReadSmiles {
public:
    // Stereo of one component, in model indices.
    struct Stereo {
        std::vector<int> centres;
        std::vector<int> senses;         // +1 for "@@", -1 for "@"
        std::vector<QUAD> neighbours;    // in the order the line gives them
        std::vector<STEREO> db_stereo;   // kind 2 cis, 3 trans
    };
    // Gives the atoms from `first` on their 3D coordinates. The application
    // installs the builders' embedder; without one the atoms stay where they
    // were made.
    using Embedder = std::function<void(Atom*, Parameters*, int first, const Stereo&)>;
    static void set_embedder(Embedder embedder);

    // One component, parsed but not yet in the model.
    struct TMPMOLE {
        std::vector<FileAtom> atoms;
        std::vector<KekuleBond> bonds;
        std::vector<bool> aromatic;
        Stereo stereo;   // indices within the component
        bool complete = false;  // the parse was not abandoned
    };
    // An open ring number.
    struct RINGDATA {
        int ring;
        int atom;
        int slot;   // the place of the bond in the atom's neighbour order
        int order;  // a bond symbol written at the opening, 0 for none
        int mark;   // "/" +1, "\" -1, 0 for none
    };

    ReadSmiles(Atom* atom, Parameters* parameters, std::string line);

    // 1 when the line holds a carbon, bare or in brackets; the number of "."
    // in the line through dots. An empty line gives 0 and leaves dots alone.
    static int check_smiles(std::string line, int* dots);
    // The code of the token at *pos, which moves past it; atoms and ring
    // numbers put their characters into text.
    static int get_smiles_token(int* pos, const std::string& line, std::string& text);

    // Empty when the line was read or skipped as the reader skips lines,
    // else why nothing was read.
    const std::string& error() const { return problem; }
    // Empty when the line was whole; else what it leaves open (a ring bond,
    // a branch, a bond without its second atom) or where its reading was
    // abandoned. Such a line is read as far as it goes.
    const std::string& incomplete() const { return unfinished; }
    // The first isotope label of the line ("[2H]"), empty for none: the
    // model keeps no isotopes, so it was read as the common element.
    const std::string& isotope_label() const { return isotope; }

private:
    bool parse_smiles(const std::string& text, TMPMOLE& mole);
    bool process_atom(const std::string& bracket, TMPMOLE& mole);
    void note_unfinished(const std::string& text, std::size_t branches);
    void add_note(const std::string& text, const std::string& what);
    void add_atom(TMPMOLE& mole, FileAtom a, bool aromatic);
    int bond_order(const TMPMOLE& mole, int i, int j) const;
    void add_bond(TMPMOLE& mole, int i, int j, int order);
    void record_stereo(TMPMOLE& mole);
    void mark_radicals(TMPMOLE& mole) const;
    void kekulize(TMPMOLE& mole) const;
    void place(TMPMOLE& mole, bool side_by_side);

    Atom* atom;
    Parameters* parameters;
    std::string problem;
    std::string unfinished;
    std::string isotope;

    // Parse state of one component.
    int prev_atom = -1;
    int pending_order = 0;   // a written bond symbol, 0 for none
    int pending_mark = 0;    // a written "/" (+1) or "\" (-1)
    std::vector<RINGDATA> open_rings;
    std::vector<std::vector<int>> order_of;  // each atom's neighbours as written
    std::vector<int> chiral_atoms;
    std::vector<int> chiral_senses;
    std::vector<bool> chiral_from;  // the centre was written after an atom
    struct Mark {
        int first, second, direction;
    };
    std::vector<Mark> marks;
    std::vector<int> bracket_atoms;  // written in brackets, not aromatic
    int first_new = 0;   // the first atom of this read in the model
};

#endif
