#include "app/mainwindow.h"

// Commands whose work is not written yet: each tells the user so.
void MainWindow::save_graphics() { not_available("&Save Graphics File"); }
void MainWindow::print() { not_available("&Print..."); }
void MainWindow::minimize_driver() { not_available("Minimize"); }
void MainWindow::singlepoint() { not_available("Single Point"); }
void MainWindow::normalvibmode() { not_available("Normal Vibrational Modes"); }
void MainWindow::do_vorn() { not_available("Conformational Search"); }
void MainWindow::do_gridsearch() { not_available("Grid Search"); }
void MainWindow::do_batch() { not_available("Batch Optimization"); }
void MainWindow::do_dynam() { not_available("Dynamics"); }
void MainWindow::do_dock() { not_available("Dock"); }
void MainWindow::do_scanDist() { not_available("Distance Scan"); }
void MainWindow::do_scanAngle() { not_available("Angle Scan"); }
void MainWindow::do_ddrive() { not_available("Dihedral Driver"); }
void MainWindow::printEnergies() { not_available("Full Energy Printout"); }
void MainWindow::setupSolvation() { not_available("Use GBSA Solvation Model"); }
void MainWindow::runMopac() { not_available("Mopac 2012"); }
void MainWindow::runGaussian() { not_available("Gaussian"); }
void MainWindow::batchSubmit() { not_available("Batch Submit to QM"); }
void MainWindow::batchProcess() { not_available("Batch Process Gaussian Results"); }
void MainWindow::analyze_area() { not_available("Surface Area and Volume"); }
void MainWindow::analyze_ptgrp() { not_available("Assign Point Group"); }
void MainWindow::analyze_compare() { not_available("Compare"); }
void MainWindow::analyze_dihedmap() { not_available("Dihedral Plot"); }
void MainWindow::analyze_movie() { not_available("Movie"); }
void MainWindow::analyze_dotmap() { not_available("Dot Map"); }
void MainWindow::analyze_multistr() { not_available("MultiStr File"); }
void MainWindow::analyze_orbitals() { not_available("Orbitals"); }
void MainWindow::analyze_spectra() { not_available("IR Spectra"); }
void MainWindow::analyze_gauss_data() { not_available("Display Gaussian Data from Batch Process"); }
void MainWindow::analyze_plotIR() { not_available("Plot IR Spectrum"); }
void MainWindow::analyze_plotVCD() { not_available("Plot VCD Spectrum"); }
void MainWindow::analyze_plotNMR() { not_available("Plot NMR Spectrum"); }
void MainWindow::analyze_plotUV() { not_available("Plot UV Spectrum"); }
void MainWindow::analyze_plotCUBE() { not_available("Plot Cube Data"); }
void MainWindow::dlg_atoms() { not_available("Atom Types"); }
void MainWindow::dlg_metals() { not_available("Metals"); }
void MainWindow::dlg_rings() { not_available("Rings"); }
void MainWindow::dlg_aminoacids() { not_available("Amino Acids"); }
void MainWindow::dlg_sugars() { not_available("Sugars"); }
void MainWindow::dlg_nuc() { not_available("Nucleosides"); }
void MainWindow::dlg_orgmet() { not_available("Organo-Metallics"); }
void MainWindow::dlg_heterocycles() { not_available("Heterocycles"); }
void MainWindow::dlg_polymers() { not_available("Polymer Builder"); }
void MainWindow::dlg_crystals() { not_available("Crystallography"); }
void MainWindow::dlg_solvation() { not_available("Solvents/Solvation"); }

// Signals of objects that do not exist yet, or that no reader sends yet.
void MainWindow::setOrbControl() {}
