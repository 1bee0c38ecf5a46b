#include "app/mainwindow.h"

// Commands whose work is not written yet: each tells the user so.
void MainWindow::newFile() { not_available("&New"); }
void MainWindow::open() { not_available("&Open..."); }
void MainWindow::save() { not_available("&Save"); }
void MainWindow::read_backup() { not_available("&Read Backup File..."); }
void MainWindow::write_backup() { not_available("Write Backup File..."); }
void MainWindow::save_graphics() { not_available("&Save Graphics File"); }
void MainWindow::print() { not_available("&Print..."); }
void MainWindow::viewLabels() { not_available("Labels"); }
void MainWindow::drawStick() { not_available("Draw Stick"); }
void MainWindow::drawTubes() { not_available("Draw Tubes"); }
void MainWindow::drawBallStick() { not_available("Draw BallStick"); }
void MainWindow::drawCPK() { not_available("Draw CPK"); }
void MainWindow::drawVdwSurface() { not_available("Vdw Surfaces"); }
void MainWindow::drawHBonds() { not_available("Draw Hydrogen Bonds"); }
void MainWindow::drawBbone() { not_available("Draw Back Bone"); }
void MainWindow::drawRibbon() { not_available("Draw Ribbon"); }
void MainWindow::ss_Stereo() { not_available("Side by Side Stereo"); }
void MainWindow::rg_Stereo() { not_available("Red Green Stereo"); }
void MainWindow::drawDipVect() { not_available("Draw Dipole Vector"); }
void MainWindow::showProperty() { not_available("Properties"); }
void MainWindow::do_vorn() { not_available("Conformational Search"); }
void MainWindow::do_gridsearch() { not_available("Grid Search"); }
void MainWindow::do_scanDist() { not_available("Distance Scan"); }
void MainWindow::do_scanAngle() { not_available("Angle Scan"); }
void MainWindow::do_ddrive() { not_available("Dihedral Driver"); }
void MainWindow::runMopac() { not_available("Mopac 2012"); }
void MainWindow::runGaussian() { not_available("Gaussian"); }
void MainWindow::batchSubmit() { not_available("Batch Submit to QM"); }
void MainWindow::batchProcess() { not_available("Batch Process Gaussian Results"); }
void MainWindow::analyze_area() { not_available("Surface Area and Volume"); }
void MainWindow::dlg_metals() { not_available("Metals"); }
void MainWindow::dlg_heterocycles() { not_available("Heterocycles"); }
void MainWindow::dlg_solvation() { not_available("Solvents/Solvation"); }
void MainWindow::set_MMFF_Force() { not_available("MMFF94"); }
void MainWindow::set_MMX_Force() { not_available("MMX"); }
void MainWindow::set_MM3_Force() { not_available("MM3"); }
void MainWindow::set_OPLSAA_Force() { not_available("OPLSAA"); }
void MainWindow::set_OPLSUA_Force() { not_available("United Atom"); }
void MainWindow::draw_draw() { not_available("Draw"); }
void MainWindow::draw_build() { not_available("Build"); }
void MainWindow::draw_selectA() { not_available("SelA"); }
void MainWindow::draw_selectB() { not_available("SelB"); }
void MainWindow::draw_addb() { not_available("AddB"); }
void MainWindow::draw_hadd() { not_available("H-A/D"); }
void MainWindow::draw_delete() { not_available("Del"); }
void MainWindow::draw_move() { not_available("MovA"); }
void MainWindow::draw_rotb() { not_available("RotB"); }
void MainWindow::draw_query() { not_available("Query"); }
void MainWindow::draw_update() { not_available("Update"); }
void MainWindow::draw_restore() { not_available("InitialView"); }

// Signals of objects that do not exist yet, or that no reader sends yet.
void MainWindow::openRecentFile() {}
void MainWindow::updateRecentFileActions() {}
void MainWindow::updateFFMenu() {}
void MainWindow::updateToolbar() {}
void MainWindow::setOrbControl() {}
