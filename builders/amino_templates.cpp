#include "builders/amino_templates.h"

#include "model/atom.h"

namespace {

const std::vector<TemplateMark> AMINO_MARKS = {
    {"NT", LINK_START}, {"CT", LINK_END},    {"NA", BACKBONE_N}, {"CA", BACKBONE_CA},
    {"CC", BACKBONE_C}, {"OC", BACKBONE_O}, {"FG", FG_MARK},
};

// A ring nitrogen (proline, hydroxyproline) holds two heavy atoms besides
// the joining one; turning phi about its ring bond would tear the ring.
int ring_nitrogen_flag(const Atom& m, int link_hydrogen)
{
    const int n = m.get_iat(link_hydrogen, 0);
    if (n < 0)
        return 0;
    int heavy = 0;
    for (const Partner p : m.partners(n))
        heavy += m.get_atomnum(p.atom) > 1;
    return heavy >= 2 ? 1 : 0;
}

struct Join {
    int stays = -1;  // connector whose molecule stays
    int moves = -1;  // connector whose molecule moves onto it
    int flag = 0;
};

Join find_join(const Atom& m, int number, int connect)
{
    Join join;
    if (number >= 25) {
        join.stays = first_marked_atom(m, number <= 26 ? LINK_START : LINK_END);
        join.moves = first_marked_atom(m, FG_MARK);
        if (number <= 26 && join.stays >= 0)
            join.flag = ring_nitrogen_flag(m, join.stays);
    } else if (connect == 1) {
        join.moves = first_marked_atom(m, LINK_END);
        if (join.moves >= 0)
            join.stays = first_marked_atom(m, LINK_START, join.moves + 1);
        if (join.stays >= 0)
            join.flag = ring_nitrogen_flag(m, join.stays);
    }
    if (join.stays < 0 || join.moves < 0)
        join = Join{};
    return join;
}

}  // namespace

void read_amino_data(int number, Atom* model, int connect, int code)
{
    if (number < 1 || number > static_cast<int>(amino_texts.size()))
        return;
    const TemplateText& text = amino_texts[number - 1];
    const int first = model->get_natom();
    const std::size_t end = read_template_block(text, model);
    if (end == 0)
        return;
    read_template_marks(text, end, model, first, AMINO_MARKS);

    const int added = model->get_nmolecule();
    const Join join = find_join(*model, number, connect);
    const bool joined = join.stays >= 0 &&
        (model->get_molecule(join.stays) == added || model->get_molecule(join.moves) == added);
    finish_template(model, false, [&]() {
        if (join.stays >= 0)
            model->molecule_connect(join.stays, join.moves, model->get_molecule(join.stays),
                                    model->get_molecule(join.moves), code, join.flag);
        // A residue or cap left out of the join goes beside the others, not
        // onto whatever lies at its template coordinates.
        if (first > 0 && !joined)
            model->substr_scale();
    });
}
