#ifndef QUARVEX_TESTS_SCAN_JOB_H
#define QUARVEX_TESTS_SCAN_JOB_H

// A calculation job with the driver and scan dialogs around it: the save
// file answered through the recorder, and the structures written read back.

#include "tests/compute/compute_job.h"

#include <QSettings>
#include <QString>
#include <fstream>
#include <string>
#include <vector>

struct ScanJob : Job {
    MessageRecorder boxes;

    // A fixture of tests/data/compute, or an SD file by its path.
    explicit ScanJob(const std::string& fixture, Field field = Field::MMFF94, MinimDisplay* display = nullptr) : Job(display)
    {
        if (fixture.find('/') == std::string::npos) {
            read(fixture);
        } else {
            finfo.set_read_file("", QString::fromStdString(fixture), 2);
            finfo.readfile(1);
        }
        forcefield.set_field(field);
        QSettings("TalvenWorks", "Quarvex10").setValue("Save Molecule Filter", finfo.ftype_to_filter(2));
    }
    void select(std::initializer_list<int> atoms)
    {
        atom.clear_selatom();
        for (int a : atoms)
            atom.add_selatom(a);
    }
    // The save file, named for the next file dialog.
    std::string save_file(const std::string& name = "scan.sdf")
    {
        const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
        boxes.answer_file(path);
        return path;
    }
    // The titles of the SD records of a file, from their NAME items.
    static std::vector<std::string> titles(const std::string& path)
    {
        std::vector<std::string> out;
        std::ifstream in(path);
        std::string line;
        bool next_is_title = false;
        while (std::getline(in, line)) {
            if (next_is_title)
                out.push_back(line);
            next_is_title = line == ">  <NAME>";
        }
        return out;
    }
};

#endif
