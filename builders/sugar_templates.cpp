#include "builders/sugar_templates.h"

#include "model/atom.h"

#include <string>

namespace {

const std::vector<TemplateMark> SUGAR_MARKS = {{"OT", LINK_START}, {"CT", LINK_END}};

// The link hydrogen that a linkage names in the newest text, -1 without one.
int linkage_hydrogen(const TemplateText& text, std::size_t from, int first, int linkage)
{
    const char* key = linkage == 2 ? "OTWO" : linkage == 3 ? "OTHR" : linkage == 6 ? "OSIX" : nullptr;
    int atom = -1;
    for (const auto& [name, k] : template_properties(text, from))
        if (key && name == key)
            atom = first + k;
    return atom;
}

}  // namespace

const TemplateText* sugar_text(int number, int anomer)
{
    if (number < 1 || number > 25)
        return nullptr;
    if (number <= 8)
        return &sugar_texts[number - 1];
    if (number <= 16) {
        if (anomer != 11 && anomer != 12)
            return nullptr;
        return &sugar_texts[8 + 2 * (number - 9) + (anomer - 11)];
    }
    return &sugar_texts[number + 7];
}

void read_sugar_data(int number, Atom* model, int connect, int anomer, int linkage)
{
    const TemplateText* text = sugar_text(number, anomer);
    if (!text)
        return;
    const int first = model->get_natom();
    const std::size_t end = read_template_block(*text, model);
    if (end == 0)
        return;
    read_template_marks(*text, end, model, first, SUGAR_MARKS);

    int link = -1;
    int anomeric = -1;
    if (connect == 1) {
        anomeric = first_marked_atom(*model, LINK_END);
        const int start = anomeric < 0 ? -1 : first_marked_atom(*model, LINK_START, anomeric + 1);
        link = linkage == 2 || linkage == 3 || linkage == 6 ? linkage_hydrogen(*text, end, first, linkage)
                                                             : start;
        if (start < 0 || link >= model->get_natom())
            link = -1;
    }
    const int added = model->get_nmolecule();
    const bool joined = link >= 0 && (model->get_molecule(link) == added || model->get_molecule(anomeric) == added);
    finish_template(model, false, [&]() {
        if (link >= 0)
            model->molecule_connect(link, anomeric, model->get_molecule(link), model->get_molecule(anomeric),
                                    anomer, 0);
        // A unit left out of the join goes beside the others, not onto
        // whatever lies at its template coordinates.
        if (first > 0 && !joined)
            model->substr_scale();
    });
}
