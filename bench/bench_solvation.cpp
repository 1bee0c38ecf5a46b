// Packing water boxes through the solvation dialog's Accept: 100 and 300
// waters (300 and 900 atoms) re-embedded into one cube.

#include "builders/dlgsolvation.h"
#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "model/atom.h"

#include <QApplication>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>
#include <QTableWidget>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {
// The dialog needs a widget application; one without a screen serves.
void ensure_application()
{
    // QApplication keeps references to argc and argv for as long as it lives, so these are static
    // rather than locals.
    static int argc = 1;
    static char name[] = "bench_quarvex";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QApplication> application;
    if (!QApplication::instance()) {
        // The platform is read when the application is constructed, so this comes first; the final
        // 0 keeps a value already set in the environment.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        application = std::make_unique<QApplication>(argc, argv);
    }
}

void pack_waters(benchmark::State& state)
{
    ensure_application();
    const int waters = static_cast<int>(state.range(0));
    ForceField forcefield;
    Parameters parameters(&forcefield);
    parameters.read_startup_files(QUARVEX_SOURCE_DIR "/data");
    for (auto _ : state) {
        Atom atom(&parameters, &forcefield);
        atom.init();
        dlgSolvation dialog(nullptr, &atom, nullptr, QUARVEX_SOURCE_DIR "/data", &parameters);
        // The order matters: item(0, 1) returns null for a cell that does not exist, so a list
        // entry must be selected and added before the count can be typed into row 0.
        dialog.listView->setCurrentIndex(dialog.listModel->index(0));
        dialog.addButton->click();
        dialog.table->item(0, 1)->setText(QString::number(waters));
        dialog.acceptButton->click();
        benchmark::DoNotOptimize(atom.get_x(0));
        state.counters["atoms"] = atom.get_natom();
    }
}
}  // namespace

BENCHMARK(pack_waters)->Name("BM_PackWaters")->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(1);
