/*
 * Builds the nucleic-acid panel and passes its settings to the builder. The radio buttons and the
 * Connect box keep their state in plain numbers, which are read when a base or build button is
 * clicked. A base click either lengthens the collected sequence or builds one nucleotide at once,
 * depending on Connect; the two build buttons use the sequence. The numbers and the widgets are
 * set separately, so any code that changes one must change the other.
 */
#include "builders/dlgnucleosides.h"

#include "model/atom.h"
#include "view/glwidget.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

dlgNucleosides::dlgNucleosides(QWidget* parent, Atom* atom, GLWidget* glwidget)
    : QWidget(parent), builder(atom), atom(atom), glwidget(glwidget)
{
    auto* layout = new QVBoxLayout(this);

    auto* bases = new QHBoxLayout;
    button_a = new QPushButton(tr("A"), this);
    button_t = new QPushButton(tr("T"), this);
    button_g = new QPushButton(tr("G"), this);
    button_c = new QPushButton(tr("C"), this);
    button_u = new QPushButton(tr("U"), this);
    for (QPushButton* b : {button_a, button_t, button_g, button_c, button_u})
        bases->addWidget(b);
    layout->addLayout(bases);

    check_connect = new QCheckBox(tr("Connect"), this);
    layout->addWidget(check_connect);

    auto* options = new QVBoxLayout;
    auto* sugar = new QHBoxLayout;
    radio_dna = new QRadioButton(tr("DNA"), this);
    radio_rna = new QRadioButton(tr("RNA"), this);
    sugar->addWidget(radio_dna);
    sugar->addWidget(radio_rna);
    // The group makes DNA and RNA exclude each other; A, B and Z do so because they share the
    // conformer box as parent.
    auto* sugar_group = new QButtonGroup(this);
    sugar_group->addButton(radio_dna);
    sugar_group->addButton(radio_rna);
    options->addLayout(sugar);
    auto* conformer = new QGroupBox(tr("Conformer"), this);
    auto* forms = new QHBoxLayout(conformer);
    radio_a = new QRadioButton(tr("A"), conformer);
    radio_b = new QRadioButton(tr("B"), conformer);
    radio_z = new QRadioButton(tr("Z"), conformer);
    forms->addWidget(radio_a);
    forms->addWidget(radio_b);
    forms->addWidget(radio_z);
    options->addWidget(conformer);
    options->addStretch();
    layout->addLayout(options);

    // The sequence grows only by the base buttons; typing there would be lost.
    sequence_edit = new QLineEdit(this);
    sequence_edit->setReadOnly(true);
    layout->addWidget(sequence_edit);

    auto* builds = new QHBoxLayout;
    button_single = new QPushButton(tr("Build Single"), this);
    button_double = new QPushButton(tr("Build Double"), this);
    builds->addWidget(button_single);
    builds->addWidget(button_double);
    layout->addLayout(builds);
    layout->addStretch();

    // The int member `connect` hides the inherited function, hence the qualified calls.
    QObject::connect(check_connect, &QCheckBox::clicked, this, &dlgNucleosides::setNuc_connect);
    QObject::connect(radio_dna, &QRadioButton::clicked, this, &dlgNucleosides::setNuc_dna);
    QObject::connect(radio_rna, &QRadioButton::clicked, this, &dlgNucleosides::setNuc_rna);
    QObject::connect(radio_a, &QRadioButton::clicked, this, &dlgNucleosides::setNuc_alpha);
    QObject::connect(radio_b, &QRadioButton::clicked, this, &dlgNucleosides::setNuc_beta);
    QObject::connect(radio_z, &QRadioButton::clicked, this, &dlgNucleosides::setNuc_zed);
    QObject::connect(button_a, &QPushButton::clicked, this, &dlgNucleosides::nucReadA);
    QObject::connect(button_t, &QPushButton::clicked, this, &dlgNucleosides::nucReadT);
    QObject::connect(button_c, &QPushButton::clicked, this, &dlgNucleosides::nucReadC);
    QObject::connect(button_g, &QPushButton::clicked, this, &dlgNucleosides::nucReadG);
    QObject::connect(button_u, &QPushButton::clicked, this, &dlgNucleosides::nucReadU);
    QObject::connect(button_single, &QPushButton::clicked, this, &dlgNucleosides::nucBuildSingle);
    QObject::connect(button_double, &QPushButton::clicked, this, &dlgNucleosides::nucBuildDouble);

    // Comes last because it sets the widgets made above.
    init();
}

// Puts the panel back to its starting state: Connect off, DNA, form B, no sequence. setChecked
// emits no clicked signal, so the slots do not run and each number, as well as the state of the T
// and U buttons, is set here by hand.
void dlgNucleosides::init()
{
    connect = 0;
    check_connect->setChecked(false);
    nuc_type = 1;
    radio_dna->setChecked(true);
    button_t->setEnabled(true);
    button_u->setEnabled(false);
    nuc_form = 2;
    radio_b->setChecked(true);
    sequence.clear();
    sequence_edit->clear();
}

// Flips between 0 and 1, in step with the box because init sets both to off. The sequence survives
// the switch, so it can still be built with Connect off.
void dlgNucleosides::setNuc_connect() { connect = 1 - connect; }

// The sugar decides which of T and U can be clicked; letters already collected are left alone.
void dlgNucleosides::setNuc_dna()
{
    nuc_type = 1;
    button_t->setEnabled(true);
    button_u->setEnabled(false);
}

void dlgNucleosides::setNuc_rna()
{
    nuc_type = 2;
    button_t->setEnabled(false);
    button_u->setEnabled(true);
}

void dlgNucleosides::setNuc_alpha() { nuc_form = 1; }
void dlgNucleosides::setNuc_beta() { nuc_form = 2; }
void dlgNucleosides::setNuc_zed() { nuc_form = 3; }

// Each base has a code for DNA and one for RNA: G is 6 as DNA and 4 as RNA. T and U carry the same
// code twice, since their buttons are enabled for one sugar only.
void dlgNucleosides::nucReadA() { read_base("A", 5, 1); }
void dlgNucleosides::nucReadT() { read_base("T", 2, 2); }
void dlgNucleosides::nucReadC() { read_base("C", 7, 3); }
void dlgNucleosides::nucReadG() { read_base("G", 6, 4); }
void dlgNucleosides::nucReadU() { read_base("U", 8, 8); }

// A base button: in Connect mode the letter joins the sequence, otherwise
// one nucleotide is built beside the molecules present.
void dlgNucleosides::read_base(const QString& letter, int dna_code, int rna_code)
{
    if (connect == 1) {
        sequence += letter;
        sequence_edit->clear();
        sequence_edit->setText(sequence);
        return;
    }
    // For example, G with RNA and form A chosen gives build_nucleotide(4, 2, 1).
    builder.build_nucleotide(nuc_type == 1 ? dna_code : rna_code, nuc_type, nuc_form);
    repaint();
}

// Builds the sequence as one strand, set beside the molecules present as a
// single nucleotide is.
void dlgNucleosides::nucBuildSingle()
{
    // The sequence is not cleared by a build, so a second click builds the same letters again.
    builder.build_single_strand(sequence.toStdString(), nuc_type, nuc_form);
    repaint();
}

// Builds the sequence paired with its complement.
void dlgNucleosides::nucBuildDouble()
{
    // Redraws only when the builder reports success.
    if (builder.build_double_strand(sequence.toStdString(), nuc_type, nuc_form))
        repaint();
}

// Hides QWidget::repaint: within this class the name means a redraw of the molecule view, not of
// the panel, and does nothing without a view.
void dlgNucleosides::repaint()
{
    if (glwidget)
        glwidget->update();
}
