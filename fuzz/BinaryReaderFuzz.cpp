#include <cstddef>
#include <cstdint>
#include <string>

#include "BinaryReader.h"

// The input is both the data and the script: each byte picks the next read, so the
// fuzzer reaches every operation at every position, with lengths taken from the data.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint32_t length = static_cast<uint32_t>(size);
    BinaryReader reader(data, length);
    unsigned char buffer[64];
    for(size_t step = 0; step < 256; ++step)
    {
        const bool wasOK = reader.OK();
        const uint32_t before = reader.GetPosition();
        const uint8_t op = wasOK ? reader.ReadByte() : static_cast<uint8_t>(step * 7);
        std::string text;
        switch(op % 16)
        {
        case 0: reader.ReadUShort(); break;
        case 1: reader.ReadUInt(); break;
        case 2: reader.ReadULong(); break;
        case 3: reader.ReadDouble(); break;
        case 4: reader.ReadVector3(); break;
        case 5: text = reader.ReadString8(); break;
        case 6: text = reader.ReadString16(); break;
        case 7: text = reader.ReadString32(); break;
        case 8: text = reader.ReadString(op / 4); break;
        case 9: reader.Read(buffer, op % sizeof(buffer)); break;
        case 10: reader.Skip(op); break;
        case 11: reader.Seek(before + op * 3); break;
        case 12: reader.Seek(0xFFFFFFFFu - op); break;
        case 13: reader.Seek(op / 2); break;
        default: reader.ReadSByte(); break;
        }
        // No string can hold more than the bytes the data had.
        if(text.size() > size)
        {
            __builtin_trap();
        }
        // A good reader never stands beyond the end of its memory.
        if(reader.OK() && reader.GetPosition() > length)
        {
            __builtin_trap();
        }
        if(!reader.OK() && reader.GetPosition() != 0)
        {
            __builtin_trap();
        }
    }
    return 0;
}
