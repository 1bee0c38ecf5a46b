/*
 * Checks the ring number, reads that ring's text into the model and finishes it if reading
 * succeeded.
 */
#include "builders/ring_templates.h"

#include "model/atom.h"

void read_ring_data(int number, Atom* model)
{
    if (number < 1 || number > static_cast<int>(ring_texts.size()))
        return;
    const int before = model->get_natom();
    if (read_template_block(ring_texts[number - 1], model) == 0)
        return;
    finish_template(model, before > 0);
}
