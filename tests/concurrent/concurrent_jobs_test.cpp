// Eight printers printing the test page at once in one process, each job on its own thread with
// its own printer and DEVMODE (the DEVMODEs made at once as well, a password enciphered among
// them), round after round (in the last the driver's data files and font
// library seem to change all the while, so that the tables the jobs share are replaced under
// them); and the jobs of one printer from 32 threads at once, as a server renders one busy
// queue: every job holds the bytes the same job holds printed alone, and every job its own
// identifier.
#include <gtest/gtest.h>
#include <windows.h>
#include <sys/stat.h>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <map>
#include <set>
#include <string>
#include <vector>
#include "pclxl/pclxl_vocab.h"
#include "pxldump.h"
#include "server_jobs.h"
#include "test_support.h"

namespace {

const int kRounds = 3;

// A job with what differs between two prints of one document set aside: the identifier and the
// date of the PJL header, and the numbers the platform gives fonts and pattern surfaces for the
// whole process, which name the downloaded fonts and the patterns (renumbered in the order the
// job first uses them).
struct Job {
    std::string bytes;     // as compared
    std::string id;        // DRIVERJOBID
};

// The quoted value of a PJL SET line, replaced by as many 'x'; the value itself.
std::string SetAsidePjlValue(std::string *job, const std::string &name)
{
    const std::string prefix = "@PJL SET " + name + "=\"";
    size_t at = job->find(prefix);
    if (at == std::string::npos)
        return std::string();
    at += prefix.size();
    size_t end = job->find('"', at);
    std::string value = job->substr(at, end - at);
    job->replace(at, value.size(), value.size(), 'x');
    return value;
}

// Each distinct number at `at` becomes its rank of first use, in place: eight decimal digits of
// a font's name, or the two bytes of a pattern's (low byte first).
void Renumber(std::string *job, size_t at, size_t size, std::map<std::string, unsigned> *ranks)
{
    unsigned rank = ranks->emplace(job->substr(at, size), (unsigned)ranks->size()).first->second;
    char text[16];
    if (size == 8)
        snprintf(text, sizeof text, "%08u", rank);
    else
        text[0] = (char)rank, text[1] = (char)(rank >> 8);
    job->replace(at, size, text, size);
}

Job Normalized(std::string bytes)
{
    Job job;
    job.id = SetAsidePjlValue(&bytes, "DRIVERJOBID");
    SetAsidePjlValue(&bytes, "JOBDATE");
    PxlDumpResult dump = PxlDump((const unsigned char *)bytes.data(), bytes.size());
    EXPECT_TRUE(dump.ok) << dump.errorOffset << ": " << dump.error;
    std::map<std::string, unsigned> fonts, patterns;
    for (const PxlAttributeValue &v : dump.values) {
        // A downloaded font's name: "BP", eight digits of its number, the face.
        if (v.attribute == xlaFontName && v.size > 10 && bytes.compare(v.offset, 2, "BP") == 0)
            Renumber(&bytes, v.offset + 2, 8, &fonts);
        else if ((v.attribute == xlaPatternDefineID || v.attribute == xlaPatternSelectID) && v.size == 2)
            Renumber(&bytes, v.offset, 2, &patterns);
    }
    job.bytes = std::move(bytes);
    return job;
}

// Where two jobs first differ, for the message; npos when they do not.
size_t FirstDifference(const std::string &a, const std::string &b)
{
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; i++)
        if (a[i] != b[i])
            return i;
    return a.size() == b.size() ? std::string::npos : n;
}

// Moves the change time of the files the renderer's shared tables are read from, over and over
// until `stop`: each device context made meanwhile reads its tables again, and they replace the
// ones the jobs before it still hold.
void KeepChanging(const std::string &driverDir, const std::atomic<bool> &stop)
{
    while (!stop)
        for (const char *name : {"TQDRLAVM.ZPD", "TQDRLAVD.ZPD", "TQDRLAVF.DLL"}) {
            std::string path = driverDir + "/" + name;
            struct stat st;
            if (stat(path.c_str(), &st) == 0)
                chmod(path.c_str(), st.st_mode & 07777);
            std::this_thread::yield();
        }
}

class ConcurrentJobs : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = MakeTempDir("concurrent");
        // A copy of its own: the files it seems to change are no other test's.
        driverDir_ = CopyDriverDir("concurrent-driver");
        ASSERT_FALSE(driverDir_.empty());
        std::string error;
        ASSERT_TRUE(SetUpServerPrinters(driverDir_, &devmodes_, &error)) << error;
    }

    // Job `i` printed into a file of its own; its bytes, empty when printing failed.
    std::string Print(int i, int round)
    {
        std::string path = dir_ + "/job" + std::to_string(i) + "-" + std::to_string(round) + ".prn";
        return PrintServerJob(i, devmodes_[i], path) ? Bytes(path) : std::string();
    }
    // A small job of `pages` pages on `printer` into the file `name` of the test's directory.
    std::string PrintSmall(const char *printer, int pages, const std::vector<BYTE> &dm, const std::string &name)
    {
        std::string path = dir_ + "/" + name + ".prn";
        return PrintSmallJob(printer, pages, dm, path) ? Bytes(path) : std::string();
    }
    static std::string Bytes(const std::string &path)
    {
        std::vector<BYTE> bytes = ReadAll(path);
        std::remove(path.c_str());
        return std::string(bytes.begin(), bytes.end());
    }

    std::string dir_, driverDir_;
    std::vector<std::vector<BYTE>> devmodes_;
};

TEST_F(ConcurrentJobs, EightPrintersAtOncePrintWhatEachPrintsAlone)
{
    std::vector<Job> alone;
    std::set<std::string> ids;
    for (int i = 0; i < kServerJobCount; i++) {
        std::string bytes = Print(i, 0);
        ASSERT_FALSE(bytes.empty()) << kServerJobs[i].printer;
        alone.push_back(Normalized(bytes));
        ids.insert(alone.back().id);
    }
    for (int round = 1; round <= kRounds; round++) {
        std::vector<std::string> printed(kServerJobCount);
        std::atomic<bool> stop{false};
        std::thread changing;
        if (round == kRounds)
            changing = std::thread(KeepChanging, driverDir_, std::cref(stop));
        AtOnce(kServerJobCount, [&](int i) { printed[i] = Print(i, round); });
        stop = true;
        if (changing.joinable())
            changing.join();
        for (int i = 0; i < kServerJobCount; i++) {
            SCOPED_TRACE(std::string(kServerJobs[i].printer) + ", round " + std::to_string(round));
            ASSERT_FALSE(printed[i].empty());
            Job job = Normalized(printed[i]);
            EXPECT_EQ(26u, job.id.size());
            EXPECT_TRUE(ids.insert(job.id).second) << "a second job with the identifier " << job.id;
            size_t at = FirstDifference(alone[i].bytes, job.bytes);
            EXPECT_EQ(std::string::npos, at) << "differs from the job printed alone at byte " << at << " of "
                                             << job.bytes.size() << " (alone: " << alone[i].bytes.size() << ")";
        }
    }
    EXPECT_EQ((size_t)kServerJobCount * (kRounds + 1), ids.size());
}

// One printer's jobs from 32 threads at once, round after round, their settings made at once too:
// jobs of one user and printer share the job owner's key, which each job start writes. The
// settings are those of the eight printers' jobs, the first's replaced by none (no option given,
// so no model read); the document is a small one, so that many jobs fit the suite's time.
TEST_F(ConcurrentJobs, OnePrintersJobsAtOnceKeepTheirOwnIdentifiers)
{
    const int kJobs = 32, kOneRounds = 3;
    const char *printer = kServerJobs[0].printer;
    auto kind = [](int i) { return i % kServerJobCount; };
    auto pages = [&](int i) { return kind(i) ? kServerJobs[kind(i)].pages : 1; };
    std::vector<JobOptions> options(kJobs);
    for (int i = 0; i < kJobs; i++)
        if (kind(i))
            options[i] = kServerJobs[kind(i)].options;
    std::vector<std::vector<BYTE>> devmodes;
    std::string error;
    ASSERT_TRUE(MakeJobsAtOnce(driverDir_, printer, options, &devmodes, &error)) << error;

    std::vector<Job> alone;
    std::set<std::string> ids;
    for (int k = 0; k < kServerJobCount; k++) {
        SCOPED_TRACE("alone, job " + std::to_string(k));
        EXPECT_EQ(devmodes[k], devmodes[k + kServerJobCount]) << "the settings made at once differ";
        std::string bytes = PrintSmall(printer, pages(k), devmodes[k], "alone" + std::to_string(k));
        ASSERT_FALSE(bytes.empty());
        alone.push_back(Normalized(bytes));
        ids.insert(alone.back().id);
    }
    for (int round = 1; round <= kOneRounds; round++) {
        std::vector<std::string> printed(kJobs);
        AtOnce(kJobs, [&](int i) {
            printed[i] = PrintSmall(printer, pages(i), devmodes[i], "one" + std::to_string(i) + "-" + std::to_string(round));
        });
        for (int i = 0; i < kJobs; i++) {
            SCOPED_TRACE("job " + std::to_string(i) + ", round " + std::to_string(round));
            ASSERT_FALSE(printed[i].empty());
            Job job = Normalized(printed[i]);
            EXPECT_EQ(26u, job.id.size());
            EXPECT_TRUE(ids.insert(job.id).second) << "a second job with the identifier " << job.id;
            const Job &same = alone[kind(i)];
            size_t at = FirstDifference(same.bytes, job.bytes);
            EXPECT_EQ(std::string::npos, at) << "differs from the job printed alone at byte " << at << " of "
                                             << job.bytes.size() << " (alone: " << same.bytes.size() << ")";
        }
    }
    EXPECT_EQ((size_t)kServerJobCount + kJobs * kOneRounds, ids.size());
}

}  // namespace
