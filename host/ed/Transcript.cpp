// The transcript in memory, copied to a file as it grows so that a run cut
// short still leaves all it wrote.
#include "host/ed/Transcript.h"

#include "host/win/Utf8Text.h"

Transcript::~Transcript() {
    detach();
}

void Transcript::append(std::wstring_view text) {
    if (text.empty())
        return;
    isAtLineStart = text.back() == L'\n';
    if (isKeptInMemory)
        contents.append(text);
    if (file != nullptr) {
        const std::string bytes = toUtf8(text);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fflush(file);
    }
}

void Transcript::appendLine(std::wstring_view line) {
    std::wstring text = isAtLineStart ? L"" : L"\n";
    text.append(line);
    text += L'\n';
    append(text);
}

bool Transcript::attachFile(const std::string& path) {
    detach();
    file = std::fopen(path.c_str(), "wb");
    ownsFile = file != nullptr;
    return file != nullptr;
}

void Transcript::attachStandardOutput() {
    detach();
    file = stdout;
}

void Transcript::detach() {
    if (ownsFile)
        std::fclose(file);
    file = nullptr;
    ownsFile = false;
}

Transcript& hostTranscript() {
    // Never destroyed, so that modules unloaded at exit can still write.
    static Transcript* const transcript = new Transcript();
    return *transcript;
}
