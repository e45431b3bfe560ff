// The longest input of the drawing-file targets. Their seeds include whole
// drawings (the example's saved files, some 75 KB), longer than libFuzzer's
// guess from a corpus of small files would let a mutation grow; unless the
// command line sets -max_len, the targets take this one.
#include <cstring>
#include <vector>

namespace {

char kMaxLength[] = "-max_len=131072";

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    for (int i = 1; i < *argc; ++i)
        if (std::strncmp((*argv)[i], "-max_len=", 9) == 0)
            return 0;
    // libFuzzer reads the flags from the arguments this leaves behind.
    static std::vector<char*> arguments;
    arguments.assign(*argv, *argv + *argc);
    arguments.insert(arguments.begin() + 1, kMaxLength);
    arguments.push_back(nullptr);
    *argc += 1;
    *argv = arguments.data();
    return 0;
}
