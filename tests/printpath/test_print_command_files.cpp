// The files a user names to the print command, as a user meets them: the job (-o), the exported
// settings document, the state (--state), the settings document read and the form file. Nothing but
// a regular file is replaced, a file replaced keeps its mode and owner, a failed run leaves the old
// content and nothing beside it, and its one message names the file and the system's reason.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <string>
#include <vector>
#include "print_path.h"
#include "test_support.h"

namespace {

struct Shell {
    int status;   // the exit status, or 128 + the signal
    std::string said;
};

// The folder of one run: the work folder it runs in, and its own home, cache and temporary folder.
struct RunFolder {
    std::string dir;
    explicit RunFolder(const char *tag) : dir(MakeTempDir(tag))
    {
        EXPECT_EQ(0, system(("mkdir '" + dir + "/work' '" + dir + "/home' '" + dir + "/tmp'").c_str()));
    }
    std::string Work() const { return dir + "/work"; }
    // The shell line run in the work folder, with the print command as $D, the fixture folder as
    // $B, the driver directory as $DD; as `nobody` when `asUser` and the test runs as root.
    Shell Run(const std::string &line, const std::string &fixtures, bool asUser = false) const
    {
        std::string env = "cd '" + Work() + "' && export HOME='" + dir + "/home' XDG_CACHE_HOME='" + dir +
                          "/home/.cache' TMPDIR='" + dir + "/tmp' D='" + DRVPRINT_EXE + "' B='" + fixtures +
                          "' DD='" + TQ_DRIVER_DIR + "'; ";
        std::string script = env + "exec 2>&1; " + line;
        std::string quoted;
        for (char c : script)
            quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        std::string cmd = asUser && geteuid() == 0
                              ? "setpriv --reuid=65534 --regid=65534 --clear-groups sh -c '" + quoted + "'"
                              : "sh -c '" + quoted + "'";
        Shell r = {-1, ""};
        int status = RunShell(cmd, &r.said);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return r;
    }
    // Lets `nobody` run in the folder: it is given the folder, and may pass through the test
    // program's own temporary folder and the folder that holds it (neither listed).
    void GiveToUser() const
    {
        if (geteuid() == 0) {
            PassThroughRunFolders();
            EXPECT_EQ(0, system(("chmod 755 '" + dir + "' && chown -R 65534:65534 '" + dir + "'").c_str()));
        }
    }
    static void PassThroughRunFolders()
    {
        const char *tmp = getenv("TMPDIR");
        if (tmp && *tmp) {
            EXPECT_EQ(0, system("chmod o+x \"$TMPDIR\" \"$(dirname \"$TMPDIR\")\""));
        }
    }
};

// The lines of a text.
std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> lines;
    for (size_t at = 0, end; at < text.size(); at = end + 1) {
        end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(at, end - at));
    }
    return lines;
}

// The lines of a run's output but the status lines of a print and the hint after a usage error.
std::vector<std::string> Messages(const std::string &said)
{
    std::vector<std::string> lines;
    for (const std::string &line : Lines(said))
        if (!line.empty() && line.rfind("drvprint: page ", 0) != 0 && line.rfind("Try 'drvprint --help'", 0) != 0)
            lines.push_back(line);
    return lines;
}

// A folder of files the runs start from: a state file of the default printer (base.reg), its
// settings document (base.ini) and the same with 7 copies (seven.ini) and with 3 (three.ini).
std::string Fixtures()
{
    static std::string dir;
    if (!dir.empty())
        return dir;
    RunFolder f("files-fixture");
    Shell made = f.Run("$D --state base.reg --export-settings base.ini >/dev/null && "
                       "sed 's/^nCopies=1\\r$/nCopies=7\\r/' base.ini >seven.ini && ! cmp -s base.ini seven.ini && "
                       "sed 's/^nCopies=1\\r$/nCopies=3\\r/' base.ini >three.ini && "
                       "chmod 644 base.reg base.ini seven.ini three.ini",
                       "");
    EXPECT_EQ(0, made.status) << made.said;
    RunFolder::PassThroughRunFolders();
    EXPECT_EQ(0, system(("chmod 755 '" + f.dir + "' '" + f.Work() + "'").c_str()));
    dir = f.Work();
    return dir;
}

}  // namespace

// An earlier form (f.zfo, its copy before.zfo); a 100-page form job on it ended by a signal once
// the new form's file stands beside it (seen: it was there); the earlier form as it was.
#define EARLIER_FORM "$D --set bCreateForm=1 --form-file f.zfo -o j0.prn >/dev/null && cp f.zfo before.zfo"
#define FORM_JOB_KILLED_BY(SIG)                                                                                   \
    "env --default-signal $D --pages 100 --set bCreateForm=1 --form-file f.zfo -o j.prn >/dev/null & p=$!; "   \
    "for i in $(seq 400); do ls | grep -q '^zfo.*[.]TMP$' && { : >seen; break; }; sleep 0.05; done; "           \
    "kill -" SIG " $p; wait $p"
#define FORM_AS_IT_WAS "test -e seen && cmp -s f.zfo before.zfo && ! test -e j.prn"

// Each argument that names a file, with each kind of file in its place; the run's status, its one
// message (the file and the reason) and the files afterwards. Rows "as a user" run as `nobody`
// when the test runs as root (root may write a read-only file); rows "as root" only as root.
TEST(PrintCommandFiles, EachArgumentKeepsTheRulesOfItsRole)
{
    enum Who { Anyone, User, Root };
    const struct {
        const char *what;
        Who who;
        const char *setup;   // exit 77: not possible here (skipped)
        const char *run;
        int status;
        const char *said;    // what the one message holds ("" none)
        const char *check;   // a shell test of the files afterwards
    } cases[] = {
        // -o
        {"-o a folder", Anyone, "mkdir d", "$D -o d", 1, "cannot write the job file 'd': Is a directory", "test -d d"},
        {"-o in a missing folder", Anyone, "", "$D -o none/j.prn", 1,
         "cannot write the job file 'none/j.prn': its folder 'none': No such file or directory", "! test -e none"},
        {"-o a private file", Anyone, "echo old >j.prn && chmod 600 j.prn", "$D -o j.prn >/dev/null", 0, "",
         "[ $(stat -c %a j.prn) = 600 ] && [ $(wc -c <j.prn) -gt 100000 ]"},
        {"-o a read-only file", User, "echo old >j.prn && chmod 444 j.prn", "$D -o j.prn", 1,
         "cannot write the job file 'j.prn': Permission denied", "[ \"$(cat j.prn)\" = old ]"},
        {"-o a read-only file, as root", Root, "echo old >j.prn && chmod 444 j.prn", "$D -o j.prn >/dev/null", 0,
         "", "[ $(stat -c %a j.prn) = 444 ] && [ $(wc -c <j.prn) -gt 100000 ]"},
        {"-o another user's file, as root", Root, "echo old >j.prn && chmod 640 j.prn && chown 65534:65534 j.prn",
         "$D -o j.prn >/dev/null", 0, "", "[ $(stat -c %u:%g:%a j.prn) = 65534:65534:640 ] && [ $(wc -c <j.prn) -gt 100000 ]"},
        {"-o a new file under umask 277", User, "", "umask 277; $D -o j.prn >/dev/null", 0, "",
         "[ $(stat -c %a j.prn) = 400 ] && [ $(wc -c <j.prn) -gt 100000 ]"},
        {"-o a file of two names", Anyone, "echo old >j.prn && ln j.prn other.prn", "$D -o j.prn", 1,
         "cannot write the job file 'j.prn': it has 2 names (hard links)", "[ \"$(cat other.prn)\" = old ]"},
        {"-o beyond the file-size limit", Anyone, "echo old >j.prn", "trap '' XFSZ; ulimit -f 50; $D -o j.prn", 1,
         "cannot write the job file 'j.prn': File too large", "[ \"$(cat j.prn)\" = old ]"},
        {"-o - with no temporary folder", Anyone, "", "TMPDIR=none $D -o - >j.prn", 1,
         "cannot write the job file '-': it waits in the temporary folder 'none' (TMPDIR)", "! test -s j.prn"},
        {"-o a full device", Anyone, "test -w /dev/full || exit 77", "$D -o /dev/full", 1,
         "cannot write the job file '/dev/full': No space left on device", "true"},
        {"-o a device", Root, "mknod -m 666 n c 1 3 || exit 77", "$D -o n >/dev/null", 0, "", "test -c n"},
        // --export-settings
        {"--export-settings a private file", Anyone, "echo old >e.ini && chmod 600 e.ini", "$D --export-settings e.ini",
         0, "", "[ $(stat -c %a e.ini) = 600 ] && grep -q OEMDEV e.ini"},
        {"--export-settings a file of mode 0644", Anyone, "echo old >e.ini && chmod 644 e.ini", "$D --export-settings e.ini",
         0, "", "[ $(stat -c %a e.ini) = 644 ] && grep -q OEMDEV e.ini"},
        {"--export-settings beyond the file-size limit", Anyone, "echo old >e.ini",
         "trap '' XFSZ; ulimit -f 8; $D --export-settings e.ini", 1,
         "cannot write the settings document 'e.ini': File too large", "[ \"$(cat e.ini)\" = old ]"},
        {"--export-settings a read-only file", User, "echo old >e.ini && chmod 444 e.ini", "$D --export-settings e.ini",
         1, "cannot write the settings document 'e.ini': Permission denied", "[ \"$(cat e.ini)\" = old ]"},
        {"--export-settings -", Anyone, "", "$D --export-settings - >got.ini", 0, "",
         "grep -q OEMDEV got.ini && ! test -e ./-"},
        {"--export-settings a FIFO", Anyone, "mkfifo f", "cat f >got.ini & $D --export-settings f && wait", 0, "",
         "test -p f && grep -q OEMDEV got.ini"},
        {"--export-settings a full device", Anyone, "test -w /dev/full || exit 77", "$D --export-settings /dev/full", 1,
         "cannot write the settings document '/dev/full': No space left on device", "true"},
        // --state
        {"--state a device", Root, "mknod -m 666 n c 1 3 || exit 77", "$D --state n -o j.prn", 1,
         "cannot write the state file 'n': it is a character device, not a regular file", "test -c n && ! test -e j.prn"},
        {"--state a FIFO", Anyone, "mkfifo f", "$D --state f -o j.prn", 1,
         "cannot write the state file 'f': it is a FIFO, not a regular file", "test -p f && ! test -e j.prn"},
        {"--state -", Anyone, "", "$D --state - -o j.prn", 1, "cannot write the state file '-': standard output",
         "! test -e j.prn"},
        {"--state a link to a device", Anyone, "ln -s /dev/zero z", "$D --state z -o j.prn", 1,
         "cannot write the state file 'z': it is a character device, not a regular file", "test -L z && ! test -e j.prn"},
        {"--state a folder", Anyone, "mkdir s", "$D --state s -o j.prn", 1,
         "cannot write the state file 's': Is a directory", "test -d s"},
        {"--state a private file behind a link", Anyone, "cp $B/base.reg s.reg && chmod 600 s.reg && ln -s s.reg l.reg",
         "$D --state l.reg --settings $B/seven.ini -o j.prn >/dev/null", 0, "",
         "test -L l.reg && [ $(stat -c %a s.reg) = 600 ] && ! cmp -s s.reg $B/base.reg"},
        {"--state a read-only file", User, "cp $B/base.reg s.reg && chmod 444 s.reg", "$D --state s.reg -o j.prn", 1,
         "cannot write the state file 's.reg': Permission denied", "cmp -s s.reg $B/base.reg && ! test -e j.prn"},
        {"--state in a missing folder", Anyone, "", "$D --state none/s.reg -o j.prn", 1,
         "cannot write the state file 'none/s.reg': its folder 'none': No such file or directory", "! test -e j.prn"},
        {"--state an empty file: a new state", Anyone, ": >s.reg", "$D --state s.reg -o j.prn >/dev/null", 0, "",
         "tail -n 1 s.reg | grep -qx '; end'"},
        {"--state with CR LF line ends: taken", Anyone,
         "$D --state s.reg --settings $B/seven.ini --export-settings /dev/null >/dev/null && sed -i 's/$/\\r/' s.reg",
         "$D --state s.reg --export-settings e.ini", 0, "", "grep -q '^nCopies=7' e.ini"},
        // Only those who may write the state may hold its lock: another user who could open it
        // could stall every run.
        {"--state 0644: its lock 0600, a wider lock narrowed", Anyone,
         "cp $B/base.reg s.reg && chmod 644 s.reg && : >s.reg.lock && chmod 644 s.reg.lock",
         "$D --state s.reg -o j.prn >/dev/null", 0, "", "[ $(stat -c %a s.reg.lock) = 600 ]"},
        {"--state of another user, as root: the lock that user's", Root,
         "cp $B/base.reg s.reg && chown 65534:65534 s.reg", "$D --state s.reg -o j.prn >/dev/null", 0, "",
         "[ $(stat -c %u:%a s.reg.lock) = 65534:600 ] && [ $(stat -c %u:%a s.reg) = 65534:644 ]"},
        {"--state 0664, new: its lock 0660", Anyone, "cp $B/base.reg s.reg && chmod 664 s.reg",
         "$D --state s.reg -o j.prn >/dev/null", 0, "", "[ $(stat -c %a s.reg.lock) = 660 ] && [ $(stat -c %a s.reg) = 664 ]"},
        // The other run holds the lock until this one says it waits (at most 30 s).
        {"--state held by another run", Anyone, "cp $B/base.reg s.reg",
         "flock s.reg.lock sh -c 'touch held; for i in $(seq 600); do grep -q waiting said 2>/dev/null && break; sleep 0.05; done' & "
         "for i in $(seq 600); do test -e held && break; sleep 0.05; done; "
         "$D --state s.reg -o j.prn >/dev/null 2>said; s=$?; wait; cat said; exit $s",
         0, "drvprint: waiting for the state file 's.reg', which another run is using", "test -s j.prn"},
        // The lock made while the state had no write permission stays its maker's to open.
        {"--state made under umask 277, then given 0600: its lock still its user's", User,
         "umask 277; $D --state s.reg -o j0.prn >/dev/null && chmod 600 s.reg", "$D --state s.reg -o j.prn >/dev/null", 0,
         "", "[ $(stat -c %a s.reg.lock) = 600 ] && test -s j.prn"},
        // The variable the stand-in reads is the state, with its checks.
        {"WINPLAT_REGISTRY_FILE a FIFO", Anyone, "mkfifo f", "WINPLAT_REGISTRY_FILE=f $D -o j.prn", 1,
         "cannot write the state file 'f' (WINPLAT_REGISTRY_FILE): it is a FIFO, not a regular file",
         "test -p f && ! test -e j.prn"},
        {"WINPLAT_REGISTRY_FILE cut short", Anyone, "head -c 20 $B/base.reg >s.reg && cp s.reg before.reg",
         "WINPLAT_REGISTRY_FILE=s.reg $D -o j.prn", 1,
         "cannot read the state file 's.reg' (WINPLAT_REGISTRY_FILE): line 1 is not its whole header",
         "cmp -s s.reg before.reg && ! test -e j.prn"},
        {"WINPLAT_REGISTRY_FILE no registry file", Anyone, "printf 'x\\n' >b.reg", "WINPLAT_REGISTRY_FILE=b.reg $D -o j.prn",
         1, "cannot read the state file 'b.reg' (WINPLAT_REGISTRY_FILE): line 1 is not understood",
         "[ \"$(cat b.reg)\" = x ] && ! test -e j.prn"},
        {"WINPLAT_REGISTRY_FILE and -o", Anyone, "cp $B/base.reg s.reg", "WINPLAT_REGISTRY_FILE=s.reg $D -o s.reg", 1,
         "'s.reg' is named by both WINPLAT_REGISTRY_FILE and -o", "cmp -s s.reg $B/base.reg"},
        {"--state beyond the file-size limit", Anyone, "cp $B/base.reg s.reg",
         "trap '' XFSZ; ulimit -f 100; $D --state s.reg --settings $B/seven.ini --export-settings e.ini", 1,
         "cannot write the state file 's.reg': File too large; the printer's changes of this run are not kept",
         "cmp -s s.reg $B/base.reg"},
        // --settings
        {"--settings a folder", Anyone, "mkdir d", "$D --settings d -o j.prn", 1,
         "cannot read the settings document 'd': Is a directory", "! test -e j.prn"},
        {"--settings a FIFO", Anyone, "mkfifo f", "$D --settings f -o j.prn", 1,
         "cannot read the settings document 'f': it is a FIFO, not a regular file", "! test -e j.prn"},
        {"--settings a device", Root, "mknod -m 666 z c 1 5 || exit 77", "$D --settings z -o j.prn", 1,
         "cannot read the settings document 'z': it is a character device, not a regular file", "! test -e j.prn"},
        {"--settings an unreadable file", User, "cp $B/base.ini s.ini && chmod 200 s.ini", "$D --settings s.ini -o j.prn",
         1, "cannot read the settings document 's.ini': Permission denied", "! test -e j.prn"},
        {"--settings an empty name", Anyone, "", "$D --settings '' -o j.prn", 2, "'--settings' needs a file name",
         "! test -e j.prn"},
        // A document at a path the driver's settings functions cannot take (outside their code
        // page, longer than they take) is exported and imported through a private copy.
        {"--export-settings and --settings in a folder 'Téléchargements'", Anyone, "mkdir Téléchargements",
         "cd Téléchargements && $D --settings $B/seven.ini --export-settings r.ini >/dev/null && "
         "$D --settings r.ini --export-settings back.ini",
         0, "", "cmp Téléchargements/r.ini $B/seven.ini && cmp Téléchargements/back.ini $B/seven.ini && "
                "! ls -A Téléchargements | grep -q '^[.]'"},
        {"--export-settings and --settings for 'café.ini'", Anyone, "",
         "$D --settings $B/seven.ini --export-settings café.ini >/dev/null && $D --settings café.ini --export-settings back.ini",
         0, "", "cmp café.ini $B/seven.ini && cmp back.ini $B/seven.ini"},
        {"--export-settings and --settings at a path of 308 characters", Anyone,
         "L=$(printf %0100d 0) && mkdir -p $L/$L/$L",
         "L=$(printf %0100d 0) && $D --settings $B/seven.ini --export-settings $L/$L/$L/r.ini >/dev/null && "
         "$D --settings $L/$L/$L/r.ini --export-settings back.ini",
         0, "", "L=$(printf %0100d 0) && cmp $L/$L/$L/r.ini $B/seven.ini && cmp back.ini $B/seven.ini && "
                "! ls -A $L/$L/$L | grep -q '^[.]'"},
        // Neither the document's path nor the temporary folder's: the message names the document.
        {"--export-settings where no path can be given to the driver", Anyone, "mkdir Téléchargements é",
         "cd Téléchargements && TMPDIR=$PWD/../é $D --export-settings café.ini", 1,
         "cannot write the settings document 'café.ini': the driver's settings functions take a path of at most 259 "
         "characters in code page 932: a file beside it has a character outside that code page, and a copy in the "
         "temporary folder '",
         "! test -e Téléchargements/café.ini && ! ls -A Téléchargements é | grep -q '^[.]'"},
        {"--settings where no path can be given to the driver", Anyone, "cp $B/seven.ini café.ini && mkdir é",
         "TMPDIR=$PWD/é $D --settings café.ini -o j.prn", 1,
         "cannot read the settings document 'café.ini': the driver's settings functions take a path of at most 259 "
         "characters in code page 932: its path has a character outside that code page, and a copy in the temporary "
         "folder '",
         "! test -e j.prn && ! ls -A é | grep -q '^[.]'"},
        // --form-file
        {"--form-file a folder", Anyone, "mkdir d", "$D --set bCreateForm=1 --form-file d -o j.prn", 1,
         "cannot write the form file 'd': Is a directory", "! test -e j.prn"},
        {"--form-file a FIFO", Anyone, "mkfifo f", "$D --set bCreateForm=1 --form-file f -o j.prn", 1,
         "cannot write the form file 'f': it is a FIFO, not a regular file", "! test -e j.prn"},
        // The page is recorded in the temporary folder before it is copied into the form.
        {"--form-file beyond the file-size limit", Anyone, "",
         "trap '' XFSZ; ulimit -f 20; $D --set bCreateForm=1 --form-file f.zfo -o j.prn", 1,
         "(TMPDIR), where they wait until the job's end: File too large", "! test -e j.prn && ! test -e f.zfo"},
        {"--form-file a link to an earlier form", Anyone,
         "$D --set bCreateForm=1 --form-file real.zfo -o j0.prn >/dev/null && ln -s real.zfo l.zfo && cp real.zfo before.zfo",
         "$D --set bCreateForm=1 --orientation landscape --form-file l.zfo -o j.prn >/dev/null", 0, "",
         "test -L l.zfo && test -s real.zfo && ! cmp -s real.zfo before.zfo"},
        {"--form-file a private earlier form", Anyone,
         "$D --set bCreateForm=1 --form-file f.zfo -o j0.prn >/dev/null && chmod 600 f.zfo && cp f.zfo before.zfo",
         "$D --set bCreateForm=1 --orientation landscape --form-file f.zfo -o j.prn >/dev/null", 0, "",
         "[ $(stat -c %a f.zfo) = 600 ] && ! cmp -s f.zfo before.zfo"},
        {"--form-file another user's earlier form, as root", Root,
         "$D --set bCreateForm=1 --form-file f.zfo -o j0.prn >/dev/null && chmod 640 f.zfo && chown 65534:65534 f.zfo",
         "$D --set bCreateForm=1 --form-file f.zfo -o j.prn >/dev/null", 0, "", "[ $(stat -c %u:%g:%a f.zfo) = 65534:65534:640 ]"},
        {"--form-file a new file under umask 077", Anyone, "", "umask 077; $D --set bCreateForm=1 --form-file f.zfo -o j.prn >/dev/null",
         0, "", "[ $(stat -c %a f.zfo) = 600 ]"},
        {"--form-file a new file under umask 022", Anyone, "", "umask 022; $D --set bCreateForm=1 --form-file f.zfo -o j.prn >/dev/null",
         0, "", "[ $(stat -c %a f.zfo) = 644 ]"},
        // A form job ended while it prints: the form being made beside the earlier one is removed,
        // and the earlier form is as it was. (A shell starts a background job with SIGINT ignored:
        // env gives it back.)
        {"--form-file, SIGINT part-way", Anyone, EARLIER_FORM, FORM_JOB_KILLED_BY("INT"), 130, "", FORM_AS_IT_WAS},
        {"--form-file, SIGTERM part-way", Anyone, EARLIER_FORM, FORM_JOB_KILLED_BY("TERM"), 143, "", FORM_AS_IT_WAS},
        {"--form-file, SIGHUP part-way", Anyone, EARLIER_FORM, FORM_JOB_KILLED_BY("HUP"), 129, "", FORM_AS_IT_WAS},
        // A whole form that cannot take its name (here: a file mounted over it) is removed, and
        // fails the run after the driver's end of the job, which succeeded.
        {"--form-file that a new form cannot replace, as root", Root,
         "cp $B/base.reg s.reg && echo old >f.zfo && grep -E '^\"Form(Count|[0-9]+)\"=' s.reg >list.before; "
         "mount --bind f.zfo f.zfo 2>/dev/null || { echo 'no file can be mounted over another here'; exit 77; }",
         "$D --state s.reg --set bCreateForm=1 --form-file f.zfo -o j.prn; s=$?; umount f.zfo; exit $s", 1,
         "cannot write the form file 'f.zfo': Device or resource busy",
         "[ \"$(cat f.zfo)\" = old ] && grep -E '^\"Form(Count|[0-9]+)\"=' s.reg | cmp -s - list.before && "
         "! test -e j.prn"},
        {"--form-file a file of two names", Anyone, "echo old >f.zfo && ln f.zfo other.zfo",
         "$D --set bCreateForm=1 --form-file f.zfo -o j.prn", 1, "cannot write the form file 'f.zfo': it has 2 names",
         "[ \"$(cat other.zfo)\" = old ]"},
        // The driver's libraries by their paths in the driver directory, or refused elsewhere.
        {"--renderer and --config by their paths", Anyone, "",
         "$D --renderer $DD/TQDRLAVX.DLL --config=$DD/TQDRLAVC.DLL -o j.prn >/dev/null", 0, "", "test -s j.prn"},
        {"--config outside the driver directory", Anyone, "cp $DD/TQDRLAVC.DLL .", "$D --config $PWD/TQDRLAVC.DLL -o j.prn",
         1, "TQDRLAVC.DLL' is not in the driver directory", "! test -e j.prn"},
        // One file for two roles
        {"--state and -o", Anyone, "cp $B/base.reg s.reg", "$D --state s.reg -o s.reg", 1,
         "'s.reg' is named by both --state and -o", "cmp -s s.reg $B/base.reg"},
        {"--settings and -o through a link", Anyone, "cp $B/base.ini s.ini && ln -s s.ini l.ini",
         "$D --settings s.ini -o l.ini", 1, "'s.ini' and 'l.ini' are named by both --settings and -o",
         "cmp -s s.ini $B/base.ini"},
        {"--export-settings and -o", Anyone, "echo old >f", "$D --export-settings f -o f", 1,
         "'f' is named by both --export-settings and -o", "[ \"$(cat f)\" = old ]"},
        {"--form-file and -o, not there yet", Anyone, "", "$D --set bCreateForm=1 --form-file f.zfo -o ./f.zfo", 1,
         "'f.zfo' and './f.zfo' are named by both --form-file and -o", "! test -e f.zfo"},
        {"-o - and --export-settings to standard output", Anyone, "", "$D -o - --export-settings /dev/stdout >out", 1,
         "are named by both --export-settings and -o", "! test -s out"},
        {"--settings read, then exported over itself", Anyone, "cp $B/seven.ini s.ini",
         "$D --settings s.ini --export-settings s.ini", 0, "", "cmp -s s.ini $B/seven.ini"},
        // The state's lock, held while the run lasts, in every role.
        {"-o the state's lock", Anyone, "cp $B/base.reg s.reg", "$D --state s.reg -o s.reg.lock", 1,
         "'s.reg.lock', named by -o, is the lock file of the state file 's.reg' named by --state",
         "cmp -s s.reg $B/base.reg && ! test -e s.reg.lock"},
        {"--export-settings the state's lock", Anyone, "cp $B/base.reg s.reg && : >s.reg.lock",
         "$D --state s.reg --export-settings s.reg.lock", 1,
         "'s.reg.lock', named by --export-settings, is the lock file of the state file 's.reg' named by --state",
         "cmp -s s.reg $B/base.reg && ! test -s s.reg.lock"},
        {"--settings the state's lock through a link", Anyone, "cp $B/base.reg s.reg && : >s.reg.lock && ln -s s.reg.lock l",
         "$D --state s.reg --settings l -o j.prn", 1,
         "'l', named by --settings, is the lock file of the state file 's.reg' named by --state", "! test -e j.prn"},
        {"--form-file the lock of a state named through a link by WINPLAT_REGISTRY_FILE", Anyone,
         "cp $B/base.reg s.reg && ln -s s.reg l.reg",
         "WINPLAT_REGISTRY_FILE=l.reg $D --set bCreateForm=1 --form-file s.reg.lock -o j.prn", 1,
         "'s.reg.lock', named by --form-file, is the lock file of the state file 'l.reg' named by WINPLAT_REGISTRY_FILE",
         "cmp -s s.reg $B/base.reg && ! test -e s.reg.lock && ! test -e j.prn"},
        // A run ended part-way: the job not kept, the state whole, as it was (it is written at the
        // run's end).
        {"SIGTERM part-way", Anyone, "echo old >j.prn && cp $B/base.reg s.reg",
         "$D --state s.reg --settings $B/seven.ini --pages 100 -o j.prn >/dev/null & p=$!; "
         "for i in $(seq 400); do test -n \"$(find . -name '.drvprint-*' -size +10k)\" && break; sleep 0.05; done; "
         "kill -TERM $p; wait $p",
         143, "", "[ \"$(cat j.prn)\" = old ] && cmp -s s.reg $B/base.reg"},
    };
    const std::string fixtures = Fixtures();
    ASSERT_FALSE(fixtures.empty());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.who == Root && geteuid() != 0)
            continue;
        RunFolder f("files");
        if (c.who == User) {
            f.GiveToUser();
            // Run as another user, the print command must be reachable: a build tree in a private
            // folder (as `mktemp -d` makes) is not, and its rows are then left out, said once.
            static const bool reachable = f.Run("$D --version >/dev/null", fixtures, true).status == 0;
            if (!reachable) {
                static bool said = false;
                if (!said)
                    printf("rows run as another user left out: the build tree is closed to other users\n");
                said = true;
                continue;
            }
        }
        Shell setup = f.Run(c.setup, fixtures, c.who == User);
        if (setup.status == 77) {
            if (!setup.said.empty())
                printf("row '%s' left out: %s", c.what, setup.said.c_str());
            continue;
        }
        ASSERT_EQ(0, setup.status) << setup.said;
        Shell r = f.Run(c.run, fixtures, c.who == User);
        EXPECT_EQ(c.status, r.status) << r.said;
        std::vector<std::string> messages = Messages(r.said);
        if (*c.said) {
            ASSERT_EQ(1u, messages.size()) << r.said;
            EXPECT_NE(std::string::npos, messages[0].find(c.said)) << r.said;
        } else {
            EXPECT_EQ(std::string::npos, r.said.find("cannot")) << r.said;
        }
        Shell check = f.Run(c.check, fixtures, c.who == User);
        EXPECT_EQ(0, check.status) << c.check << ": " << check.said;
        // Nothing is left behind: no partial file beside the files, none in the temporary folder.
        Shell left = f.Run("ls -A . ../tmp | grep -E '^[.](drvprint|winplat)-|^zp|^zfo'", fixtures);
        EXPECT_EQ("", left.said);
    }
}

// A damaged state file stops the run before anything is printed, naming the file and the line,
// and is left as it was: a bad hex digit, a file cut short, bytes of no registry.
TEST(PrintCommandFiles, ADamagedStateFileRefusesTheRun)
{
    const std::string fixtures = Fixtures();
    ASSERT_FALSE(fixtures.empty());
    const struct {
        const char *what, *damage, *said;
    } cases[] = {
        {"a bad hex digit", "sed -i '0,/dword:0000/s/dword:0000/dword:000G/' s.reg", "is not understood"},
        {"cut short", "head -c 3000 $B/base.reg >s.reg", "is not understood"},
        {"random bytes", "head -c 2000 /dev/urandom | tr -d '\\n' >s.reg; echo >>s.reg", "line 1 is not understood"},
        {"its first 20 bytes", "head -c 20 $B/base.reg >s.reg", "line 1 is not its whole header line"},
        {"its header line without its newline", "head -n 1 $B/base.reg | tr -d '\\n' >s.reg",
         "line 1 is not its whole header line"},
        {"without its end line", "head -n -1 $B/base.reg >s.reg", "is not its end line"},
        {"its header line ending in CR without its newline", "{ head -n 1 $B/base.reg | tr -d '\\n'; printf '\\r'; } >s.reg",
         "line 1 is not its whole header line"},
        {"with CR LF line ends, without its end line", "head -n -1 $B/base.reg | sed 's/$/\\r/' >s.reg",
         "is not its end line"},
        // A damaged header tells neither the current form, which ends with its end line, nor the
        // older one, which had none.
        {"one character of its header changed", "sed -i '1s/registry/registrx/' s.reg", "line 1 is not understood"},
        {"two printers, cut to the first third, one header character changed",
         "$D --state s.reg --printer Second --export-settings /dev/null >/dev/null && "
         "head -c $(($(wc -c <s.reg) / 3)) s.reg | sed '1s/winplat/winplaT/' >cut && mv cut s.reg",
         "line 1 is not understood"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        RunFolder f("damaged-state");
        ASSERT_EQ(0, f.Run(std::string("cp $B/base.reg s.reg && ") + c.damage + " && cp s.reg before.reg", fixtures)
                         .status);
        Shell r = f.Run("$D --state s.reg --settings $B/seven.ini -o j.prn", fixtures);
        EXPECT_EQ(1, r.status) << r.said;
        std::vector<std::string> messages = Messages(r.said);
        ASSERT_EQ(1u, messages.size()) << r.said;
        EXPECT_NE(std::string::npos, messages[0].find("cannot read the state file 's.reg': line ")) << r.said;
        EXPECT_NE(std::string::npos, messages[0].find(c.said)) << r.said;
        EXPECT_EQ(0, f.Run("cmp s.reg before.reg && ! test -e j.prn", fixtures).status);
    }
}

// A file system with no room left: the job, the exported document, the state and the overlay
// form file are refused with the system's reason, each keeping what it held, with nothing written
// beside it; a form that cannot be written leaves the form list of the state as it was. Recorded
// pages that find no room in the temporary folder name that folder.
TEST(PrintCommandFiles, AFullFileSystemKeepsEveryFileAsItWas)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system needs root";
    const std::string fixtures = Fixtures();
    ASSERT_FALSE(fixtures.empty());
    RunFolder f("full");
    if (f.Run("mkdir full && mount -t tmpfs -o size=2m tmpfs full", fixtures).status != 0)
        GTEST_SKIP() << "no file system can be mounted here";
    struct Unmount {
        const RunFolder &f;
        ~Unmount() { f.Run("umount full", ""); }
    } unmount{f};
    // An earlier form in the full folder, listed in the state kept beside it (form.reg).
    Shell made = f.Run("cp $B/base.reg form.reg && $D --state form.reg --set bCreateForm=1 --form-file full/f.zfo "
                       "-o j0.prn >/dev/null && cp full/f.zfo f.before && grep -E '^\"Form(Count|[0-9]+)\"=' form.reg "
                       ">list.before && grep -q f.zfo list.before && "
                       "echo old >full/j.prn && echo old >full/e.ini && cp $B/base.reg full/s.reg && "
                       "{ cat /dev/zero >full/fill 2>/dev/null; test -s full/fill; }",
                       fixtures);
    ASSERT_EQ(0, made.status) << made.said;
    const std::string formList = "grep -E '^\"Form(Count|[0-9]+)\"=' form.reg | cmp -s - list.before";
    const struct {
        const char *run, *said, *check;
    } cases[] = {
        {"$D -o full/j.prn", "cannot write the job file 'full/j.prn': No space left on device",
         "[ \"$(cat full/j.prn)\" = old ]"},
        {"$D --export-settings full/e.ini", "cannot write the settings document 'full/e.ini': No space left on device",
         "[ \"$(cat full/e.ini)\" = old ]"},
        {"$D --state full/s.reg --settings $B/seven.ini --export-settings e.ini",
         "cannot write the state file 'full/s.reg': No space left on device", "cmp -s full/s.reg $B/base.reg"},
        // The form replaced, and a new form whose header finds no room.
        {"$D --state form.reg --set bCreateForm=1 --form-file full/f.zfo -o j.prn",
         "cannot write the form file 'full/f.zfo': No space left on device", "cmp -s full/f.zfo f.before && ! test -e j.prn"},
        {"$D --state form.reg --set bCreateForm=1 --form-file full/new.zfo -o j.prn",
         "cannot write the form file 'full/new.zfo': No space left on device", "! test -e full/new.zfo"},
        // Room for a header, not for the body.
        {"truncate -s -16384 full/fill && $D --state form.reg --set bCreateForm=1 --form-file full/new.zfo -o j.prn",
         "cannot write the form file 'full/new.zfo': No space left on device", "! test -e full/new.zfo"},
        // Pages recorded to be printed at the job's end (blank pages left out) wait in $TMPDIR.
        {"TMPDIR=$PWD/full $D --set bStopBlankPaper=1 --pages 3 -o j.prn",
         "/full' (TMPDIR), where they wait until the job's end: No space left on device", "! test -e j.prn"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.run);
        Shell r = f.Run(c.run, fixtures);
        EXPECT_EQ(1, r.status) << r.said;
        std::vector<std::string> messages = Messages(r.said);
        ASSERT_EQ(1u, messages.size()) << r.said;
        EXPECT_NE(std::string::npos, messages[0].find(c.said)) << r.said;
        EXPECT_EQ(0, f.Run(c.check, fixtures).status) << c.check;
        EXPECT_EQ(0, f.Run(formList, fixtures).status) << "the form list changed";
        EXPECT_EQ("", f.Run("ls -A full | grep -vxE 'j.prn|e.ini|s.reg|s.reg.lock|f.zfo|fill|winplat'", fixtures).said);
    }
}

// Two print commands that share a state file, each with a printer of its own, run at once 20
// times, each time giving its printer other settings: the runs take turns, and after each pair
// both printers hold what their runs gave them.
TEST(PrintCommandFiles, RunsSharingAStateFileKeepEachOthersChanges)
{
    const std::string fixtures = Fixtures();
    ASSERT_FALSE(fixtures.empty());
    RunFolder f("shared-state");
    Shell r = f.Run("for i in $(seq 20); do "
                    "  sed \"s/^nCopies=1\\r\\$/nCopies=$i\\r/\" $B/base.ini >a.ini; "
                    "  sed \"s/^nCopies=1\\r\\$/nCopies=$((100 + i))\\r/\" $B/base.ini >b.ini; "
                    "  $D --printer A --state s.reg --settings a.ini --export-settings /dev/null >a.txt & a=$!; "
                    "  $D --printer B --state s.reg --settings b.ini --export-settings - >/dev/null 2>b.txt & b=$!; "
                    "  wait $a || { echo \"A$i failed\"; cat a.txt; }; wait $b || { echo \"B$i failed\"; cat b.txt; }; "
                    "  $D --printer A --state s.reg --export-settings e.ini && tr -d '\\r' <e.ini | grep -qx nCopies=$i || "
                    "    echo \"A$i lost\"; "
                    "  $D --printer B --state s.reg --export-settings e.ini && tr -d '\\r' <e.ini | grep -qx nCopies=$((100 + i)) || "
                    "    echo \"B$i lost\"; "
                    "done",
                    fixtures);
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(std::string::npos, r.said.find("failed")) << r.said;
    EXPECT_EQ(std::string::npos, r.said.find("lost")) << r.said;
}

// A recorded job (blank pages skipped: the pages are recorded and printed at the job's end) ended
// by SIGTERM or SIGKILL while its pages are being recorded leaves none of them in the temporary
// folder: the renderer's file of recorded pages has no name once it is open.
TEST(PrintCommandFiles, AKilledRecordedJobLeavesNoRecordedPages)
{
    for (const char *sig : {"TERM", "KILL"}) {
        SCOPED_TRACE(sig);
        RunFolder f("killed-recording");
        Shell r = f.Run(std::string("$D --set bStopBlankPaper=1 --pages 100 -o j.prn >/dev/null & p=$!; "
                                    "for i in $(seq 400); do ls -l /proc/$p/fd 2>/dev/null | grep -q '/zp[0-9a-f]*[.]tmp' && "
                                    "break; sleep 0.05; done; ls -l /proc/$p/fd | grep -o 'zp.*'; sleep 0.3; kill -") +
                            sig + " $p; wait $p; echo status=$?; ls -A ../tmp",
                        "");
        EXPECT_NE(std::string::npos, r.said.find("zp000001.tmp (deleted)")) << "no recording seen: " << r.said;
        EXPECT_NE(std::string::npos, r.said.find(std::string("status=") + (sig[0] == 'T' ? "143" : "137"))) << r.said;
        EXPECT_EQ(std::string::npos, r.said.find("zp000001.tmp\n")) << r.said;
        EXPECT_EQ(0, f.Run("! ls -A ../tmp | grep -q zp", "").status);
    }
}

namespace {

// The first line from `from` on that holds every one of `parts`, or -1.
int FindLine(const std::vector<std::string> &lines, int from, std::initializer_list<std::string> parts)
{
    for (int i = from < 0 ? 0 : from; i < (int)lines.size(); i++) {
        bool all = true;
        for (const std::string &p : parts)
            all = all && lines[i].find(p) != std::string::npos;
        if (all)
            return i;
    }
    return -1;
}

}  // namespace

// A run that adds a printer to a 0644 state, traced: the state's content goes into a partial file
// made 0600 by its creation, before its first byte; the file is given the state's mode and synced
// before it is renamed over the state, once in the run, and the folder is synced after the rename.
TEST(PrintCommandFiles, TheStateIsWrittenOnceThroughAPrivatePartialFile)
{
    const std::string fixtures = Fixtures();
    ASSERT_FALSE(fixtures.empty());
    RunFolder f("state-trace");
    if (f.Run("strace -f -o /dev/null true", fixtures).status != 0)
        GTEST_SKIP() << "no system-call trace can be taken here (strace)";
    // The leak checker of a sanitizer build cannot run under a trace.
    Shell r = f.Run("cp $B/base.reg s.reg && chmod 644 s.reg && "
                    "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" strace -f -qq -o trace -e trace=openat,write,fchmod,fchown,fsync,rename,renameat,renameat2 "
                    "$D --state s.reg --printer New -o j.prn >/dev/null && cat trace",
                    fixtures);
    ASSERT_EQ(0, r.status) << r.said.substr(0, 2000);
    const std::vector<std::string> lines = Lines(r.said);
    int renames = 0;
    for (const std::string &line : lines)
        if (line.find("rename") != std::string::npos && line.find("/s.reg\"") != std::string::npos)
            renames++;
    EXPECT_EQ(1, renames);
    int open = FindLine(lines, 0, {"openat(", "/.winplat-", "O_CREAT"});
    ASSERT_GE(open, 0) << "no partial file of the state";
    EXPECT_NE(std::string::npos, lines[open].find("O_EXCL")) << lines[open];
    EXPECT_NE(std::string::npos, lines[open].find(", 0600) = ")) << lines[open];
    const std::string pid = lines[open].substr(0, lines[open].find(' '));
    const std::string fd = lines[open].substr(lines[open].rfind("= ") + 2);
    int firstWrite = FindLine(lines, open, {pid + " ", "write(" + fd + ","});
    int mode = FindLine(lines, open, {pid + " ", "fchmod(" + fd + ", 0644)"});
    int sync = FindLine(lines, open, {pid + " ", "fsync(" + fd + ")"});
    int rename = FindLine(lines, open, {pid + " ", "rename", "/.winplat-", "/s.reg\""});
    int folderSync = FindLine(lines, rename, {pid + " ", "fsync("});
    EXPECT_TRUE(open < firstWrite && firstWrite < mode && mode < sync && sync < rename && rename < folderSync)
        << open << " " << firstWrite << " " << mode << " " << sync << " " << rename << " " << folderSync;
    // Nothing opens the partial file to others before it is whole.
    for (int i = open + 1; i < mode; i++)
        if (lines[i].find(pid + " fchmod(" + fd + ", ") == 0) {
            EXPECT_NE(std::string::npos, lines[i].find(", 0600)")) << lines[i];
        }
}

// A form job traced, over an earlier 0600 form and for a new form under umask 022: the driver's new
// form is made 0600 by its creation, written (its header, then the renderer's body), synced after
// the last write, given the earlier form's mode or the umask's before it is renamed over the name,
// and the folder is synced after the rename. Nothing changes the form's mode after the rename.
TEST(PrintCommandFiles, TheFormIsMadePrivateAndSyncedBeforeItTakesItsName)
{
    const std::string fixtures = Fixtures();
    ASSERT_FALSE(fixtures.empty());
    const struct {
        const char *what, *setup, *mode;
    } cases[] = {
        {"an earlier 0600 form", "$D --set bCreateForm=1 --form-file f.zfo -o j0.prn >/dev/null && chmod 600 f.zfo",
         "0600"},
        {"a new form under umask 022", "umask 022", "0644"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        RunFolder f("form-trace");
        if (f.Run("strace -f -o /dev/null true", fixtures).status != 0) {
            GTEST_SKIP() << "no system-call trace can be taken here (strace)";
        }
        Shell r = f.Run(std::string(c.setup) + " && umask 022 && "
                            "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" strace -f -qq -y -o trace "
                            "-e trace=openat,write,pwrite64,chmod,fchmod,fchmodat,chown,fchown,fsync,fdatasync,"
                            "rename,renameat,renameat2 $D --set bCreateForm=1 --form-file f.zfo -o j.prn >/dev/null && "
                            "stat -c %a f.zfo && cat trace",
                        fixtures);
        ASSERT_EQ(0, r.status) << r.said.substr(0, 2000);
        const std::vector<std::string> lines = Lines(r.said);
        EXPECT_EQ(std::string(c.mode + 1), lines[0]);
        int open = FindLine(lines, 1, {"openat(", "/zfo", ".TMP\"", "O_CREAT"});
        ASSERT_GE(open, 0) << "no new form beside the form";
        EXPECT_NE(std::string::npos, lines[open].find("O_EXCL")) << lines[open];
        EXPECT_NE(std::string::npos, lines[open].find(", 0600) = ")) << lines[open];
        const size_t quote = lines[open].find('"');
        const std::string partial = lines[open].substr(quote + 1, lines[open].find('"', quote + 1) - quote - 1);
        const std::string folder = partial.substr(0, partial.rfind('/'));
        // Every write of the new form's bytes, through any descriptor: the header, then the body.
        int lastWrite = -1, writes = 0;
        for (int i = open; i < (int)lines.size(); i++)
            if (lines[i].find("write(") != std::string::npos && lines[i].find("<" + partial + ">") != std::string::npos) {
                lastWrite = i;
                writes++;
            }
        EXPECT_GE(writes, 2);
        int sync = FindLine(lines, lastWrite, {"fsync(", "<" + partial + ">"});
        int mode = FindLine(lines, lastWrite, {"chmod", partial, std::string(", ") + c.mode + ")"});
        int rename = FindLine(lines, open, {"rename", "\"" + partial + "\"", "/f.zfo\""});
        int folderSync = FindLine(lines, rename, {"fsync(", "<" + folder + ">)"});
        EXPECT_TRUE(open < lastWrite && lastWrite < sync && sync < rename && rename < folderSync)
            << open << " " << lastWrite << " " << sync << " " << rename << " " << folderSync;
        EXPECT_TRUE(mode > lastWrite && mode < rename) << mode;
        // The new form is seen at no mode but 0600 until the one it takes with the name; the form
        // file's own mode is not changed afterwards.
        for (int i = open + 1; i < (int)lines.size(); i++) {
            bool mine = lines[i].find(partial) != std::string::npos || lines[i].find("/f.zfo") != std::string::npos;
            if (!mine || (lines[i].find("chmod") == std::string::npos && lines[i].find("chown") == std::string::npos))
                continue;
            EXPECT_TRUE(i < rename) << lines[i];
            EXPECT_TRUE(lines[i].find(", 0600)") != std::string::npos || i == mode) << lines[i];
        }
    }
}

// A form file whose path the driver cannot take for its length is refused before the job, naming
// the file and the limit: a path of 305 characters, and a folder too long for the driver's new file
// beside the form (its name fits, the new file's would not).
TEST(PrintCommandFiles, AFormPathTooLongForTheDriverIsRefusedBeforeTheJob)
{
    RunFolder f("form-path");
    const std::string work = f.Work();
    // A folder of `length` characters: folders of at most 100 in the work folder.
    auto folderOf = [&](size_t length) {
        std::string dir = work;
        while (dir.size() < length) {
            size_t left = length - dir.size(), part = std::min<size_t>(100, left - 1);
            if (left - 1 - part == 1)
                part--;   // no last folder of no character
            dir += "/" + std::string(part, 'a');
        }
        return dir;
    };
    // As the driver sees them, "Z:" goes before each.
    const std::string longPath = folderOf(305 - 6) + "/f.zfo", longFolder = folderOf(248) + "/f.zfo";
    ASSERT_EQ(305u, longPath.size());
    const struct {
        std::string name, said;
    } cases[] = {
        {longPath, "its path is too long for the driver: 307 characters"},
        {longFolder, "its folder's path is too long for the driver, which makes the new file beside it: 250 characters"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.said);
        std::string dir = c.name.substr(0, c.name.rfind('/'));
        ASSERT_EQ(0, f.Run("mkdir -p '" + dir + "'", "").status);
        Shell r = f.Run("$D --set bCreateForm=1 --form-file '" + c.name + "' -o j.prn", "");
        EXPECT_EQ(1, r.status) << r.said;
        std::vector<std::string> messages = Messages(r.said);
        ASSERT_EQ(1u, messages.size()) << r.said;
        EXPECT_NE(std::string::npos, messages[0].find("cannot write the form file '" + c.name + "': " + c.said))
            << messages[0];
        EXPECT_NE(std::string::npos, messages[0].find(c.name.size() == 305 ? "at most 259" : "at most 246"))
            << messages[0];
        EXPECT_EQ(0, f.Run("! test -e j.prn && [ -z \"$(ls -A '" + dir + "')\" ]", "").status);
    }
}

// Two print commands given one registry file through the stand-in's variable, each adding a
// printer of its own, 30 times at once: the variable is the state, with its lock, and the file
// keeps all 60 printers.
TEST(PrintCommandFiles, RunsSharingTheRegistryVariableKeepEveryPrinter)
{
    RunFolder f("shared-variable");
    Shell r = f.Run("for i in $(seq 30); do "
                    "  WINPLAT_REGISTRY_FILE=S.reg $D --printer A$i --export-settings /dev/null >/dev/null 2>a.txt & a=$!; "
                    "  WINPLAT_REGISTRY_FILE=S.reg $D --printer B$i --export-settings /dev/null >/dev/null 2>b.txt & b=$!; "
                    "  wait $a || { echo \"A$i failed\"; cat a.txt; }; wait $b || { echo \"B$i failed\"; cat b.txt; }; "
                    "done; "
                    "grep -c '^\\[HKEY_LOCAL_MACHINE\\\\SYSTEM\\\\CurrentControlSet\\\\Control\\\\Print\\\\Printers\\\\[AB][0-9]*\\]$' S.reg",
                    "");
    EXPECT_EQ(std::string::npos, r.said.find("failed")) << r.said;
    EXPECT_EQ("60\n", r.said);
}
