// SPDX-License-Identifier: GPL-3.0-or-later
// pvdoc: the editor's document load and save rules on the command line.
//
//   pvdoc text FILE      prints the text the editor holds after loading FILE
//                        (paragraphs and line breaks as line feeds)
//   pvdoc rtf FILE OUT   loads FILE and saves it to OUT as RTF
//   pvdoc save FILE OUT  opens FILE and saves it to OUT as the editor's Save As
//                        does: plain text for a ".txt" name (in FILE's own
//                        encoding when FILE is plain text), RTF otherwise
//
// Exit status: 0 done, 1 wrong usage, 2 a file could not be read or written.
//
// Printing the text of RTF and plain text takes a few milliseconds and
// loads no Qt library: it goes through the program's RTF parser and load
// rule in plain C++. A file that may be a document of another kind (PDF,
// EPUB, DOCX, ODT, HTML, Markdown: see MayBeOtherKind) is read as the
// editor reads it, by pvdoc-rtf and the formats module. Saving needs the
// document and its fonts, so `rtf` and `save` run pvdoc-rtf, which lies
// beside this program, with the same arguments.

#include "platform/richtext/text/DocumentText.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr const char* kSaver = "pvdoc-rtf";

int Usage() {
    std::fputs("usage: pvdoc text FILE\n       pvdoc rtf FILE OUT\n       pvdoc save FILE OUT\n",
               stderr);
    return 1;
}

// The full path of `path` as messages name it: made absolute against the
// working folder, with "." and ".." resolved and doubled slashes removed; a
// final slash stays.
std::string AbsolutePath(const std::string& path) {
    if (path.empty())
        return path;
    std::string full = path;
    if (path.front() != '/') {
        std::vector<char> cwd(PATH_MAX + 1);
        if (::getcwd(cwd.data(), cwd.size()))
            full = std::string(cwd.data()) + '/' + path;
    }
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= full.size()) {
        size_t end = full.find('/', start);
        if (end == std::string::npos)
            end = full.size();
        const std::string part = full.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string clean;
    for (const std::string& part : parts)
        clean += '/' + part;
    if (clean.empty() || (full.back() == '/' && path != "/"))
        clean += '/';
    return clean;
}

bool EndsWith(const std::string& text, const char* end) {
    const size_t size = std::strlen(end);
    if (text.size() < size)
        return false;
    for (size_t i = 0; i < size; ++i) {
        char c = text[text.size() - size + i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != end[i])
            return false;
    }
    return true;
}

// True when the editor may read `bytes` as a document of another kind
// rather than by the load rule: a PDF, a ZIP package, markup at the start
// (HTML), a name of Markdown, or a first line that is a Markdown heading.
// The formats' own test of the content then decides; everything else (RTF
// among it) is surely RTF or plain text.
bool MayBeOtherKind(const std::string& bytes, const std::string& path) {
    if (bytes.starts_with("%PDF-") || bytes.starts_with("PK\x03\x04"))
        return true;
    if (EndsWith(path, ".md") || EndsWith(path, ".markdown"))
        return true;
    size_t at = bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    while (at < bytes.size() && std::strchr(" \t\r\n\f", bytes[at]) && bytes[at] != '\0')
        ++at;
    return at < bytes.size() && (bytes[at] == '<' || bytes[at] == '#');
}

int RunSaver(char** argv);

int PrintText(const char* path, char** argv) {
    std::string bytes;
    if (!DocumentText::ReadFile(path, DocumentText::kMaxLoadBytes, bytes)) {
        std::fprintf(stderr, "pvdoc: Cannot open file %s\n", AbsolutePath(path).c_str());
        return 2;
    }
    if (MayBeOtherKind(bytes, path))
        return RunSaver(argv);
    std::string out = DocumentText::ToUtf8(DocumentText::TextOf(bytes));
    out.push_back('\n');
    const bool written = std::fwrite(out.data(), 1, out.size(), stdout) == out.size();
    return std::fflush(stdout) == 0 && written ? 0 : 2;
}

// Runs pvdoc-rtf from this program's folder in place of this process. The
// kernel names the folder; without /proc, the path this program was run by.
int RunSaver(char** argv) {
    std::vector<char> self(PATH_MAX + 1);
    const ssize_t n = ::readlink("/proc/self/exe", self.data(), self.size() - 1);
    const std::string exe = n > 0 ? std::string(self.data(), static_cast<size_t>(n)) : argv[0];
    const std::string saver = exe.substr(0, exe.rfind('/') + 1) + kSaver;
    // A bare name (run from the PATH) is looked up on the PATH too.
    if (saver.find('/') == std::string::npos)
        ::execvp(saver.c_str(), argv);
    else
        ::execv(saver.c_str(), argv);
    std::fprintf(stderr, "pvdoc: cannot run %s: %s\n", saver.c_str(), std::strerror(errno));
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && (std::strcmp(argv[1], "rtf") == 0 || std::strcmp(argv[1], "save") == 0))
        return RunSaver(argv);
    if (argc != 3 || std::strcmp(argv[1], "text") != 0)
        return Usage();
    return PrintText(argv[2], argv);
}
