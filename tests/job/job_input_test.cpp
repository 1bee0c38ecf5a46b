// quarvex_job run as a user runs it: on inputs it must refuse (no regular
// file, an unreadable one, one of NULs), on a structure with open valences,
// with its log copy on a full device, and on a file whose coordinates it
// must write back where they were.

#include "tests/support/refdata.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
struct JobRun {
    int status = -1;     // the exit status; -1 when the job did not exit by itself
    bool crashed = false;
    qint64 ms = 0;
    std::string out, err;
};

JobRun run_job(const QStringList& arguments, int timeout_ms = 20000)
{
    QProcess job;
    QElapsedTimer clock;
    clock.start();
    job.start(QUARVEX_JOB, arguments);
    JobRun r;
    if (!job.waitForFinished(timeout_ms)) {
        job.kill();
        job.waitForFinished();
        r.ms = clock.elapsed();
        return r;
    }
    r.ms = clock.elapsed();
    r.crashed = job.exitStatus() == QProcess::CrashExit;
    r.status = r.crashed ? -1 : job.exitCode();
    r.out = job.readAllStandardOutput().toStdString();
    r.err = job.readAllStandardError().toStdString();
    return r;
}

// Every extension the open dialog and the job take a reader from, and the
// names by pattern.
const char* const NAMES[] = {"a.qvx", "a.sdf",  "a.mol",  "a.mol2", "a.xyz",  "a.pdb",   "a.mm3",  "a.smi",
                             "a.cml", "a.gjf",  "a.com",  "a.out",  "a.log",  "a.fch",   "a.fchk", "a.cube",
                             "a.cub", "a.mop",  "a.inp",  "a.dat",  "a.arc",  "a.aux",   "a.nw",   "a.cif",
                             "a.gctrl", "a.vib", "a.test", "a.cdx", "a.cdxml", "a.xyz_2", "coord"};

std::string data(const std::string& name)
{
    return test_data_dir() + "/" + name;
}
}  // namespace

// A folder, a pipe, a file the system fails to read and a file of NULs,
// under every name the job takes a reader from: each is refused with exit
// status 1 and a reason on standard error, none aborts or hangs; those that
// are no regular file within a second. (The jobs of the last two kinds,
// which load the parameter files before they read, run side by side.)
TEST(JobInput, NoRegularFileUnreadableAndNulInputAreRefused)
{
    QTemporaryDir dir;
    enum Kind { FOLDER, PIPE, UNREADABLE, NULS };
    const char* kinds[] = {"folder", "pipe", "unreadable", "NULs"};
    for (int kind : {FOLDER, PIPE, UNREADABLE, NULS}) {
        const QString sub = dir.filePath(QString("%1").arg(kind));
        QDir().mkpath(sub);
        std::vector<std::unique_ptr<QProcess>> jobs;
        std::vector<qint64> took;  // ms, of the jobs waited for one by one
        for (const char* name : NAMES) {
            SCOPED_TRACE(std::string(kinds[kind]) + " named " + name);
            const QString path = sub + "/" + name;
            switch (kind) {
            case FOLDER: QDir().mkpath(path); break;
            case PIPE: ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0); break;
            // The job's own memory at address 0, which the system fails to
            // read (an input/output error), as a failing disk would.
            case UNREADABLE:
                ASSERT_EQ(symlink("/proc/self/mem", QFile::encodeName(path).constData()), 0);
                break;
            case NULS: {
                QFile f(path);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(QByteArray(4096, '\0'));
                break;
            }
            }
            jobs.push_back(std::make_unique<QProcess>());
            QElapsedTimer clock;
            clock.start();
            jobs.back()->start(QUARVEX_JOB, {path, "--write", dir.filePath("never.sdf")});
            if (kind == FOLDER || kind == PIPE)
                jobs.back()->waitForFinished(20000);
            took.push_back(clock.elapsed());
        }
        for (std::size_t k = 0; k < jobs.size(); ++k) {
            SCOPED_TRACE(std::string(kinds[kind]) + " named " + NAMES[k]);
            QProcess& job = *jobs[k];
            const bool finished = job.state() == QProcess::NotRunning || job.waitForFinished(60000);
            EXPECT_TRUE(finished);
            if (!finished) {
                job.kill();
                job.waitForFinished();
                continue;
            }
            EXPECT_EQ(job.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(job.exitCode(), 1);
            const std::string err = job.readAllStandardError().toStdString();
            EXPECT_NE(err.find("quarvex_job: "), std::string::npos) << err;
            if (kind == FOLDER || kind == PIPE)
                EXPECT_LT(took[k], 1000);
        }
        EXPECT_FALSE(QFile::exists(dir.filePath("never.sdf")));
    }
}

// A SMILES line, and SD and PDB files without their hydrogens: the job
// names on standard error the atoms that lack hydrogens and writes nothing,
// under every field. An atom an SD file marks as a radical has the bonds
// its type wants.
TEST(JobInput, OpenValencesAreNamedAndNothingIsComputed)
{
    QTemporaryDir dir;
    auto write = [&dir](const char* name, const std::string& text) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(text.c_str());
        return dir.filePath(name);
    };
    const QString smiles = write("ethanol.smi", "CCO ethanol\n");
    const QString bare_sdf = write("bare.sdf", "ethanol\n\n\n  3  2  0  0  0  0  0  0  0  0999 V2000\n"
                                               "    0.0000    0.0000    0.0000 C   0  0\n"
                                               "    1.5200    0.0000    0.0000 C   0  0\n"
                                               "    2.0500    1.3400    0.0000 O   0  0\n"
                                               "  1  2  1  0\n  2  3  1  0\nM  END\n$$$$\n");
    const QString bare_pdb = write("bare.pdb", "HETATM    1  C1  ETH A   1       0.000   0.000   0.000  1.00  0.00           C\n"
                                               "HETATM    2  C2  ETH A   1       1.520   0.000   0.000  1.00  0.00           C\n"
                                               "HETATM    3  O   ETH A   1       2.050   1.340   0.000  1.00  0.00           O\n"
                                               "END\n");
    for (const QString& input : {smiles, bare_sdf, bare_pdb}) {
        for (const char* field : {"MMX", "MM3", "MMFF94", "OPLSAA", "OPLSUA"}) {
            SCOPED_TRACE(input.toStdString() + " under " + field);
            const QString out = dir.filePath("out.sdf");
            const JobRun r = run_job({input, "--field", field, "--job", "minimize", "--write", out});
            EXPECT_EQ(r.status, 1);
            EXPECT_NE(r.err.find("open valences"), std::string::npos) << r.err;
            EXPECT_NE(r.err.find("atom 1 (C) lacks 3 hydrogens"), std::string::npos) << r.err;
            EXPECT_NE(r.err.find("lacks 1 hydrogen"), std::string::npos) << r.err;
            EXPECT_TRUE(r.out.empty());
            EXPECT_FALSE(QFile::exists(out));
        }
    }
    // The methyl radical of an SD file is typed as a radical: no open valence.
    const QString radical = write("methyl.sdf", "methyl\n\n\n  4  3  0  0  0  0  0  0  0  0999 V2000\n"
                                                "    0.0000    0.0000    0.0000 C   0  0\n"
                                                "    1.0800    0.0000    0.0000 H   0  0\n"
                                                "   -0.5400    0.9353    0.0000 H   0  0\n"
                                                "   -0.5400   -0.9353    0.0000 H   0  0\n"
                                                "  1  2  1  0\n  1  3  1  0\n  1  4  1  0\nM  RAD  1   1   2\n"
                                                "M  END\n$$$$\n");
    const JobRun r = run_job({radical, "--field", "MMX"});
    EXPECT_EQ(r.err.find("open valences"), std::string::npos) << r.err;
}

// The copy of the log goes through the safe save: on a full device the job
// says so and fails; an older log is replaced by the new one whole.
TEST(JobInput, LogCopyOnAFullDeviceFailsTheJob)
{
    const std::string input = data("compute/ethanol.sdf");
    const JobRun full = run_job({QString::fromStdString(input), "--log", "/dev/full"});
    EXPECT_EQ(full.status, 1);
    EXPECT_NE(full.err.find("error writing file: /dev/full"), std::string::npos) << full.err;
    EXPECT_NE(full.err.find("cannot copy the log"), std::string::npos) << full.err;
    struct stat st;
    ASSERT_EQ(stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode)) << "the device is still a device";

    QTemporaryDir dir;
    const QString log = dir.filePath("job.log");
    {
        QFile old(log);
        old.open(QIODevice::WriteOnly);
        old.write(QByteArray(100000, 'x'));
    }
    const JobRun ok = run_job({QString::fromStdString(input), "--log", log});
    EXPECT_EQ(ok.status, 0) << ok.err;
    QFile copy(log);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll().toStdString(), ok.out);
}

// A peptide far from the origin, read and written back as PDB by the job,
// keeps the coordinates of its file, though it was centred on reading.
TEST(JobInput, PdbWrittenBackKeepsItsCoordinates)
{
    auto records = [](const QByteArray& text) {
        QList<QByteArray> atoms;
        // Of the atoms in alternate locations the first, which the reader keeps.
        for (const QByteArray& line : text.split('\n'))
            if ((line.startsWith("ATOM") || line.startsWith("HETATM")) && (line[16] == ' ' || line[16] == 'A'))
                atoms.push_back(line);
        return atoms;
    };
    QFile source(QString::fromStdString(data("io/peptide_roundtrip.pdb")));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QByteArray moved;
    for (QByteArray line : source.readAll().split('\n')) {
        if (line.startsWith("ATOM") || line.startsWith("HETATM")) {
            const double shift[3] = {-30.3, -29.9, -17.3};
            QByteArray xyz;
            for (int c = 0; c < 3; ++c)
                xyz += QByteArray::number(line.mid(30 + 8 * c, 8).trimmed().toDouble() + shift[c], 'f', 3)
                           .rightJustified(8, ' ');
            line.replace(30, 24, xyz);
        }
        moved += line + "\n";
    }
    QTemporaryDir dir;
    const QString far = dir.filePath("far.pdb"), out = dir.filePath("back.pdb");
    {
        QFile f(far);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(moved);
    }
    const JobRun r = run_job({far, "--field", "MMFF94", "--write", out});
    ASSERT_EQ(r.status, 0) << r.err;
    QFile back(out);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    const QList<QByteArray> before = records(moved), after = records(back.readAll());
    ASSERT_EQ(before.size(), 50);
    ASSERT_EQ(after.size(), before.size());
    double most = 0.0;
    for (int k = 0; k < before.size(); ++k)
        for (int c = 0; c < 3; ++c)
            most = std::max(most, std::abs(before[k].mid(30 + 8 * c, 8).trimmed().toDouble() -
                                           after[k].mid(30 + 8 * c, 8).trimmed().toDouble()));
    EXPECT_LT(most, 0.001);
}
