// The registry's text file. One "[path]" line per key, then its values, one a line:
//   "name"=sz:"text"   expand_sz:"text"   multi_sz:"a","b"   dword:0000002a   hex(3):01,ff
// "@" names the default value. Text is UTF-8; a code unit that is a control character, an
// unpaired surrogate, '%' or '"' (and in key paths '[' and ']') is written as %XXXX. Values whose
// bytes the typed forms would not give back exactly are written as hex(type).
#include <ctype.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include "registry.h"
#include "../../include/plat/kept_file.h"
#include "../../include/plat/registry.h"

namespace {

// A file whose first line is kHeader is whole only when its last line is kEnd: a file cut short
// by a failed copy is refused. Files of the older header, which had no end line, are read as
// they are; a file that begins with any other line is refused, as a damaged header cannot tell
// which of the two it was.
const char kHeader[] = "; winplat registry: [key path], then its values; the last line is \"; end\"\n";
const char kOlderHeader[] = "; winplat registry: [key path], then its values\n";
const char kEnd[] = "; end";

struct TypeName {
    DWORD type;
    const char *name;
};
const TypeName kTextTypes[] = {{REG_SZ, "sz"}, {REG_EXPAND_SZ, "expand_sz"}, {REG_MULTI_SZ, "multi_sz"}};

std::string Escape(const std::u16string &s, const char *special)
{
    std::string out;
    for (size_t i = 0; i < s.size(); i++) {
        char16_t c = s[i];
        bool pair = c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000;
        bool lone = !pair && c >= 0xD800 && c < 0xE000;
        if (c < 0x20 || c == 0x7F || c == u'%' || lone || (c < 0x80 && strchr(special, (char)c))) {
            char buf[8];
            snprintf(buf, sizeof buf, "%%%04X", (unsigned)c);
            out += buf;
        } else {
            out += plat::Utf16ToUtf8((LPCWSTR)&s[i], pair ? 2 : 1);
            if (pair)
                i++;
        }
    }
    return out;
}

bool Unescape(const std::string &s, std::u16string &out)
{
    out.clear();
    std::string run;
    for (size_t i = 0; i < s.size(); i++) {
        if (s[i] != '%') {
            run += s[i];
            continue;
        }
        if (i + 4 >= s.size() || !isxdigit((unsigned char)s[i + 1]) || !isxdigit((unsigned char)s[i + 2]) ||
            !isxdigit((unsigned char)s[i + 3]) || !isxdigit((unsigned char)s[i + 4]))
            return false;
        out += plat::Utf8ToUtf16(run);
        run.clear();
        out += (char16_t)strtoul(s.substr(i + 1, 4).c_str(), nullptr, 16);
        i += 4;
    }
    out += plat::Utf8ToUtf16(run);
    return true;
}

std::u16string Units(const std::vector<BYTE> &d)
{
    std::u16string s(d.size() / 2, u'\0');
    if (!s.empty())
        memcpy(&s[0], d.data(), s.size() * 2);
    return s;
}

std::vector<BYTE> Bytes(const std::u16string &s)
{
    std::vector<BYTE> d(s.size() * 2);
    if (!d.empty())
        memcpy(d.data(), s.data(), d.size());
    return d;
}

// The strings of a text value: one for sz/expand_sz, the list for multi_sz.
std::vector<std::u16string> SplitText(DWORD type, const std::vector<BYTE> &d)
{
    std::u16string units = Units(d);
    std::vector<std::u16string> parts;
    if (units.empty() || units.back() != 0)
        return parts;
    units.pop_back();
    if (type != REG_MULTI_SZ) {
        parts.push_back(units);
        return parts;
    }
    size_t start = 0;
    while (start < units.size()) {
        size_t end = units.find(u'\0', start);
        parts.push_back(units.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::vector<BYTE> JoinText(DWORD type, const std::vector<std::u16string> &parts)
{
    std::u16string units;
    for (const std::u16string &p : parts)
        units += p + u'\0';
    if (type == REG_MULTI_SZ || parts.empty())
        units += u'\0';
    return Bytes(units);
}

std::string FormatData(DWORD type, const std::vector<BYTE> &d)
{
    char buf[32];
    if (type == REG_DWORD && d.size() == 4) {
        DWORD v;
        memcpy(&v, d.data(), 4);
        snprintf(buf, sizeof buf, "dword:%08x", v);
        return buf;
    }
    for (const TypeName &t : kTextTypes) {
        if (t.type != type)
            continue;
        std::vector<std::u16string> parts = SplitText(type, d);
        if (!parts.empty() && JoinText(type, parts) == d) {
            std::string out = std::string(t.name) + ":";
            for (size_t i = 0; i < parts.size(); i++)
                out += (i ? ",\"" : "\"") + Escape(parts[i], "\"") + "\"";
            return out;
        }
    }
    snprintf(buf, sizeof buf, "hex(%u):", (unsigned)type);
    std::string out = buf;
    for (size_t i = 0; i < d.size(); i++) {
        snprintf(buf, sizeof buf, i ? ",%02x" : "%02x", d[i]);
        out += buf;
    }
    return out;
}

void FormatKey(const plat::RegKeyPtr &key, const std::string &path, bool root, std::string &out)
{
    if (key->isVolatile)
        return;
    if (!root || !key->values.empty()) {
        out += "\n[" + path + "]\n";
        for (const plat::RegValue &v : key->values)
            out += (v.name.empty() ? std::string("@") : "\"" + Escape(v.name, "\"") + "\"") + "=" +
                   FormatData(v.type, v.data) + "\n";
    }
    for (auto &child : key->children)
        FormatKey(child.second, path + "\\" + Escape(child.second->name, "[]\""), false, out);
}

// ---- parsing

bool ParseQuoted(const std::string &line, size_t &pos, std::u16string &out)
{
    if (pos >= line.size() || line[pos] != '"')
        return false;
    size_t end = line.find('"', pos + 1);
    if (end == std::string::npos || !Unescape(line.substr(pos + 1, end - pos - 1), out))
        return false;
    pos = end + 1;
    return true;
}

bool ParseHex(const std::string &s, std::vector<BYTE> &out)
{
    out.clear();
    size_t pos = 0;
    while (pos < s.size()) {
        if (pos + 2 > s.size() || !isxdigit((unsigned char)s[pos]) || !isxdigit((unsigned char)s[pos + 1]))
            return false;
        out.push_back((BYTE)strtoul(s.substr(pos, 2).c_str(), nullptr, 16));
        pos += 2;
        if (pos < s.size() && s[pos++] != ',')
            return false;
        if (pos == s.size() && s.back() == ',')
            return false;
    }
    return true;
}

bool ParseData(const std::string &s, DWORD &type, std::vector<BYTE> &data)
{
    size_t colon = s.find(':');
    if (colon == std::string::npos)
        return false;
    std::string kind = s.substr(0, colon), rest = s.substr(colon + 1);
    if (kind == "dword") {
        if (rest.size() != 8 || rest.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            return false;
        DWORD v = (DWORD)strtoul(rest.c_str(), nullptr, 16);
        type = REG_DWORD;
        data.assign((BYTE *)&v, (BYTE *)&v + 4);
        return true;
    }
    unsigned t;
    int used = 0;
    if (sscanf(kind.c_str(), "hex(%u)%n", &t, &used) == 1 && used == (int)kind.size()) {
        type = t;
        return ParseHex(rest, data);
    }
    for (const TypeName &tn : kTextTypes) {
        if (kind != tn.name)
            continue;
        std::vector<std::u16string> parts;
        size_t pos = 0;
        while (pos < rest.size()) {
            if (!parts.empty() && rest[pos++] != ',')
                return false;
            std::u16string part;
            if (!ParseQuoted(rest, pos, part))
                return false;
            parts.push_back(part);
        }
        if (tn.type != REG_MULTI_SZ && parts.size() != 1)
            return false;
        type = tn.type;
        data = JoinText(type, parts);
        return true;
    }
    return false;
}

plat::RegKeyPtr ParseKeyLine(const std::string &line, const plat::RegKeyPtr &hklm, const plat::RegKeyPtr &hku)
{
    if (line.size() < 3 || line.back() != ']')
        return nullptr;
    std::string path = line.substr(1, line.size() - 2);
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t end = path.find('\\', start);
        parts.push_back(path.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    plat::RegKeyPtr key = parts[0] == "HKEY_LOCAL_MACHINE" ? hklm : parts[0] == "HKEY_USERS" ? hku : nullptr;
    for (size_t i = 1; key && i < parts.size(); i++) {
        std::u16string name;
        if (parts[i].empty() || !Unescape(parts[i], name))
            return nullptr;
        const plat::RegKeyPtr *child = plat::RegFindChild(key, name);
        key = child ? *child : plat::RegAddChild(key, name, false);
    }
    return key;
}

bool ParseValueLine(const std::string &line, const plat::RegKeyPtr &key)
{
    std::u16string name;
    size_t pos = 0;
    if (line[0] == '@')
        pos = 1;
    else if (!ParseQuoted(line, pos, name))
        return false;
    if (pos >= line.size() || line[pos] != '=' || plat::RegFindValue(key, name))
        return false;
    plat::RegValue value{name, 0, {}};
    if (!ParseData(line.substr(pos + 1), value.type, value.data))
        return false;
    key->values.push_back(value);
    return true;
}

}  // namespace

std::string plat::RegFormatFile(const RegKeyPtr &hklm, const RegKeyPtr &hku)
{
    std::string out = kHeader;
    FormatKey(hklm, "HKEY_LOCAL_MACHINE", true, out);
    FormatKey(hku, "HKEY_USERS", true, out);
    out += std::string("\n") + kEnd + "\n";
    return out;
}

bool plat::RegParseFile(const std::string &text, const RegKeyPtr &hklm, const RegKeyPtr &hku, std::string &error)
{
    RegKeyPtr key;
    size_t start = 0;
    // The first line without its line end, which may be "\r\n" as the other lines' may.
    size_t firstEnd = text.find('\n');
    std::string first = text.substr(0, firstEnd);
    if (!first.empty() && first.back() == '\r')
        first.pop_back();
    const std::string header(kHeader, sizeof kHeader - 2), olderHeader(kOlderHeader, sizeof kOlderHeader - 2);
    bool needsEnd = firstEnd != std::string::npos && first == header;
    // A file cut inside its header line would otherwise read as a comment: an empty registry.
    if (!text.empty() && firstEnd == std::string::npos && header.compare(0, first.size(), first) == 0) {
        error = "line 1 is not its whole header line: the file was cut short";
        return false;
    }
    if (!text.empty() && !needsEnd && (firstEnd == std::string::npos || first != olderHeader)) {
        error = "line 1 is not understood (it is not the header line of a registry file)";
        return false;
    }
    bool ended = false;
    int lineNo = 1;
    for (; start < text.size(); lineNo++) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (ended && !line.empty()) {
            error = "line " + std::to_string(lineNo) + " follows the end line";
            return false;
        }
        if (needsEnd && line == kEnd)
            ended = true;
        if (line.empty() || line[0] == ';')
            continue;
        bool ok;
        if (line[0] == '[')
            ok = (key = ParseKeyLine(line, hklm, hku)) != nullptr;
        else
            ok = key && ParseValueLine(line, key);
        if (!ok) {
            error = "line " + std::to_string(lineNo) + " is not understood";
            return false;
        }
    }
    if (needsEnd && !ended) {
        error = "line " + std::to_string(lineNo - 1) + " is not its end line (\"" + kEnd + "\"): the file was cut short";
        return false;
    }
    return true;
}

// ---- the file on disk

namespace {

std::string Reason(int err) { return strerror(err); }

int g_lockFd = -1;
std::string g_lockPath;
PLAT_REGISTRY_WAIT_NOTICE g_waitNotice;

// The mode of a lock file: read and write for each class of users that may write the registry
// file. Any other user who could open it could hold it and stall the file's writers. Its owner
// keeps both whatever the file's mode, which may be given write permission later.
mode_t LockMode(mode_t fileMode)
{
    mode_t lock = S_IRUSR | S_IWUSR;
    for (mode_t write : {S_IWUSR, S_IWGRP, S_IWOTH})
        if (fileMode & write)
            lock |= write | (write << 1);   // the class's read bit is the one above its write bit
    return lock;
}

}  // namespace

bool plat::RegReadFile(const std::string &path, std::string &text, std::string &error)
{
    text.clear();
    // Not blocking: a FIFO named by mistake must not hang the process.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return true;
        error = Reason(errno);
        return false;
    }
    struct stat st;
    bool ok = false;
    if (fstat(fd, &st) != 0)
        error = Reason(errno);
    else if (S_ISDIR(st.st_mode))
        error = Reason(EISDIR);
    else if (!S_ISREG(st.st_mode))
        error = "it is not a regular file";
    else if (st.st_size > kRegFileMaxBytes)
        error = "it is larger than a registry file can be (" + std::to_string(kRegFileMaxBytes >> 20) + " MB)";
    else {
        text.resize((size_t)st.st_size);
        size_t done = 0;
        ok = true;
        while (ok && done < text.size()) {
            ssize_t n = read(fd, &text[done], text.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                error = n < 0 ? Reason(errno) : "it was cut short while it was read";
                ok = false;
            }
            done += n > 0 ? (size_t)n : 0;
        }
    }
    close(fd);
    return ok;
}

bool plat::RegWriteFile(const std::string &path, const std::string &text, std::string &error)
{
    KeptFile file;
    if (!FollowLinks(path, &file.target)) {
        error = Reason(errno);
        return false;
    }
    struct stat st;
    bool replaced = stat(file.target.c_str(), &st) == 0;
    if (replaced && !S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? Reason(EISDIR) : "it is not a regular file";
        return false;
    }
    // The file replaced keeps its mode, and (where the process may give it) its owner; a new one
    // gets the mode the umask gives.
    file.mode = replaced ? st.st_mode & 0777 : UmaskMode();
    file.keepOwner = replaced && geteuid() == 0 && (st.st_uid != geteuid() || st.st_gid != getegid());
    file.uid = replaced ? st.st_uid : 0;
    file.gid = replaced ? st.st_gid : 0;
    size_t slash = file.target.rfind('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : file.target.substr(0, slash);
    if (!OpenKeptFile(folder, ".winplat-", &file)) {
        error = Reason(errno);
        return false;
    }
    if (!WriteKeptFile(&file, text.data(), text.size())) {
        error = Reason(errno);
        DropKeptFile(&file);
        return false;
    }
    if (!FinishKeptFile(&file)) {
        error = Reason(errno);
        return false;
    }
    return true;
}

std::string plat::RegLockPath(const std::string &target) { return target + ".lock"; }

bool plat::RegLockFile(const std::string &path, std::string &error)
{
    std::string target;
    if (!FollowLinks(path, &target)) {
        error = Reason(errno);
        return false;
    }
    const std::string lock = RegLockPath(target);
    if (g_lockFd >= 0 && g_lockPath == lock)
        return true;
    RegUnlockFile();
    struct stat file, st;
    bool exists = stat(target.c_str(), &file) == 0;
    const mode_t mode = LockMode(exists ? file.st_mode : UmaskMode());
    int fd = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0 || fstat(fd, &st) != 0) {
        error = "its lock file " + lock + " cannot be opened: " + Reason(errno);
        if (fd >= 0)
            close(fd);
        return false;
    }
    // Root makes the lock of another user's file that user's, as that user's own runs need it.
    if (exists && geteuid() == 0 && st.st_uid == 0 && file.st_uid != 0 && fchown(fd, file.st_uid, file.st_gid) == 0)
        st.st_uid = file.st_uid;
    // A lock of its owner's is given the mode; another's may be narrower, never wider.
    mode_t now = st.st_mode & 0777;
    bool wider = (now & ~mode) != 0;
    if ((st.st_uid == geteuid() && now != mode) || wider) {
        if (fchmod(fd, wider && st.st_uid != geteuid() ? now & mode : mode) != 0) {
            error = "its lock file " + lock + " may be used by more users than may write the file, and cannot be "
                    "narrowed: " + Reason(errno);
            close(fd);
            return false;
        }
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int rc = -1;
        if (errno == EWOULDBLOCK) {
            if (g_waitNotice)
                g_waitNotice(path.c_str());
            else
                fprintf(stderr, "winplat: waiting for the registry file %s, which another process is using\n",
                        path.c_str());
            while ((rc = flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
            }
        }
        if (rc != 0) {
            error = "its lock file " + lock + " cannot be locked: " + Reason(errno);
            close(fd);
            return false;
        }
    }
    g_lockFd = fd;
    g_lockPath = lock;
    return true;
}

void PlatSetRegistryWaitNotice(PLAT_REGISTRY_WAIT_NOTICE notice) { g_waitNotice = notice; }

bool plat::RegFileLocked() { return g_lockFd >= 0; }

void plat::RegUnlockFile()
{
    if (g_lockFd < 0)
        return;
    close(g_lockFd);   // the lock goes with the descriptor
    g_lockFd = -1;
    g_lockPath.clear();
}
