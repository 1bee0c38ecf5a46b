/*
 * Turns a constant molfile text into atoms, bonds and flag bits of the model. A reader needs the
 * atom count from before read_template_block, since read_template_marks counts from that same
 * first atom, and hands the returned line index on as the start of the property lines.
 * first_marked_atom then finds flagged atoms again by their bit. finish_template belongs last,
 * once the atoms and bonds are in the model.
 */
#include "builders/template_text.h"

#include "io/token_numbers.h"
#include "model/atom.h"
#include "perception/atomtyper.h"

#include <algorithm>
#include <vector>

std::size_t read_template_block(const TemplateText& text, Atom* model)
{
    if (text.count < 4)
        return 0;
    int natom = 0;
    int nbond = 0;
    const std::string counts = text.lines[3];
    if (!field_int(counts, 0, 3, natom) || !field_int(counts, 3, 3, nbond) || natom < 0 || nbond < 0)
        return 0;
    const std::size_t end = 4 + static_cast<std::size_t>(natom) + static_cast<std::size_t>(nbond);
    if (end > text.count)
        return 0;

    const int first = model->get_natom();
    model->increment_molecule();
    std::size_t line = 4;
    for (int k = 0; k < natom; ++k, ++line) {
        const std::vector<std::string> words = white_words(text.lines[line]);
        if (words.size() < 4)
            continue;
        model->make_atom(words[3], double_or_zero(words[0]), double_or_zero(words[1]),
                         double_or_zero(words[2]));
    }
    for (int k = 0; k < nbond; ++k, ++line) {
        const std::string bond = text.lines[line];
        int a = 0;
        int b = 0;
        int order = 0;
        // Bond lines number the text's atoms from 1: with 20 atoms already in the model, a bond 1
        // 2 joins model atoms 20 and 21.
        if (field_int(bond, 0, 3, a) && field_int(bond, 3, 3, b) && field_int(bond, 6, 3, order) &&
            a >= 1 && a <= natom && b >= 1 && b <= natom)
            model->make_bond(first + a - 1, first + b - 1, order);
    }
    return end;
}

std::vector<std::pair<std::string, int>> template_properties(const TemplateText& text, std::size_t from)
{
    std::vector<std::pair<std::string, int>> out;
    for (std::size_t line = from; line < text.count && std::string(text.lines[line]) != "$$$$"; ++line) {
        const std::vector<std::string> words = white_words(text.lines[line]);
        int k = 0;
        if (words.size() >= 2 && leading_int(words[1], k))
            out.emplace_back(words[0], k);
    }
    return out;
}

void read_template_marks(const TemplateText& text, std::size_t from, Atom* model, int first,
                         const std::vector<TemplateMark>& marks)
{
    for (const auto& [key, k] : template_properties(text, from)) {
        for (const TemplateMark& mark : marks) {
            // k already counts from 0, so unlike a bond number it is added without subtracting 1.
            if (key == mark.key && k >= 0 && first + k < model->get_natom())
                model->set_flags(first + k, mark.bit);
        }
    }
}

int first_marked_atom(const Atom& model, int bit, int from)
{
    for (int i = std::max(from, 0); i < model.get_natom(); ++i) {
        if (model.get_flags(i) & bit)
            return i;
    }
    return -1;
}

void finish_template(Atom* model, bool place, const std::function<void()>& join)
{
    model->atomtyper->type();
    if (place)
        model->substr_scale();
    // Joining comes after the placing, so that placing cannot undo it, and before generate_bonds,
    // so that the rebuilt lists see the bonds it changes.
    if (join)
        join();
    model->generate_bonds();
    model->initialTransform();
}
