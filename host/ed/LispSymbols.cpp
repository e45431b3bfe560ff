// The symbol table keeps each value as its own chain of result buffers; only
// the types a script can give a symbol (T, numbers, text) carry a payload
// beyond the union, and that is text.
#include "host/ed/LispSymbols.h"

#include "host/db/ResultBuffers.h"
#include "host/win/WinCrt.h"

#include <map>
#include <memory>
#include <string>

namespace {

struct ChainRelease {
    void operator()(resbuf* chain) const { acutRelRb(chain); }
};
using Chain = std::unique_ptr<resbuf, ChainRelease>;

/// The process's symbols; never destroyed, as the host's table outlives
/// every module that reads it.
std::map<std::wstring, Chain, NoCaseLess>& symbols() {
    static auto* table = new std::map<std::wstring, Chain, NoCaseLess>();
    return *table;
}

/// A copy of the chain; texts are copied, every other value is plain data.
/// Null when memory runs out.
resbuf* copyChain(const resbuf* chain) {
    resbuf* first = nullptr;
    resbuf** next = &first;
    for (; chain != nullptr; chain = chain->rbnext) {
        resbuf* copy = acutNewRb(chain->restype);
        if (copy == nullptr) {
            acutRelRb(first);
            return nullptr;
        }
        copy->resval = chain->resval;
        if (chain->restype == RTSTR)
            copy->resval.rstring =
                chain->resval.rstring != nullptr ? acutNewString(chain->resval.rstring) : nullptr;
        *next = copy;
        next = &copy->rbnext;
    }
    return first;
}

bool isName(const ACHAR* name) {
    return name != nullptr && name[0] != L'\0';
}

} // namespace

int acedGetSym(const ACHAR* name, resbuf** value) {
    if (!isName(name) || value == nullptr)
        return RTERROR;
    const auto found = symbols().find(name);
    *value = found != symbols().end() ? copyChain(found->second.get()) : acutNewRb(RTNIL);
    return *value != nullptr ? RTNORM : RTERROR;
}

int acedPutSym(const ACHAR* name, resbuf* value) {
    if (!isName(name))
        return RTERROR;
    if (value == nullptr || value->restype == RTNIL) {
        symbols().erase(name);
        return RTNORM;
    }
    Chain copy(copyChain(value));
    if (copy == nullptr)
        return RTERROR;
    symbols()[name] = std::move(copy);
    return RTNORM;
}

void clearLispSymbols() {
    symbols().clear();
}
