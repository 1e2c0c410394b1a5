// The computer's mail from fuzzed input: the bytes as the text of "CORVELEMAIL.TXT", then
// as a saved mail block. A block that loads must come back the same after a save.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "CorvelEmail.h"
#include "FuzzWorkFolder.h"
#include "PersistState.h"

namespace
{
bool Load(const std::string& path, CorvelEmail& email)
{
    PersistState ps(path.c_str(), PersistFormat::Binary, PersistMode::Load);
    email.OnPersist(ps);
    return ps.GetBinaryReader() != nullptr && ps.GetBinaryReader()->OK();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The parser reports every odd line.
    QuietFuzzOutput();
    CorvelEmail table;
    table.ParseEmails(data, static_cast<unsigned int>(size));
    const std::string id(reinterpret_cast<const char*>(data), size < 8 ? size : 8);
    if(table.GetEmail(id).body.size() > static_cast<size_t>(CorvelEmail::kMaxBodyLines))
    {
        __builtin_trap();
    }

    static const std::string path = FuzzWorkPath("email.sav");
    FuzzWriteFile(path, data, size);
    CorvelEmail loaded;
    loaded.ReceiveEmail("Before");
    if(Load(path, loaded))
    {
        {
            PersistState save(path.c_str(), PersistFormat::Binary, PersistMode::Save);
            loaded.OnPersist(save);
        }
        CorvelEmail again;
        if(!Load(path, again) || again.GetReceivedEmails() != loaded.GetReceivedEmails() ||
           again.GetReadCount() != loaded.GetReadCount())
        {
            __builtin_trap();
        }
    }
    else if(loaded.GetReceivedEmails().size() != 1 || loaded.GetReceivedEmails()[0] != "Before")
    {
        // A failed load leaves the mail as it was.
        __builtin_trap();
    }
    std::remove(path.c_str());
    return 0;
}
