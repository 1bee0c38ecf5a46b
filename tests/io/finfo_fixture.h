#ifndef QUARVEX_FINFO_FIXTURE_H
#define QUARVEX_FINFO_FIXTURE_H

// A file information over a test model, with the other objects it is handed
// left out, and helpers for fixture files in their three kinds of line ends.

#include "io/finfo.h"
#include "tests/support/model_builder.h"

#include <QString>
#include <QTemporaryDir>
#include <ostream>
#include <string>

// Lets test failures show texts as texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

struct FinfoModel {
    TestModel model;
    Finfo finfo{&model.atom, &model.forcefield, &model.parameters, nullptr, nullptr, nullptr,
                nullptr,     nullptr,           nullptr,           nullptr, nullptr, nullptr};
};

// The path of a fixture of tests/data/io.
QString io_fixture(const std::string& name);

// Writes text, whose lines end in line feeds, into dir with every line end
// replaced by ending; returns the full path.
QString write_with_line_ends(const QTemporaryDir& dir, const std::string& name, const std::string& text,
                             const std::string& ending);

std::string read_text(const QString& path);

#endif
