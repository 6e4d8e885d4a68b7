// The stored password's way back: any text as the stored value, through the
// hex codec and the decryption. The decoder is lenient by design (it reads
// what the store may hold), so the check is only that nothing breaks and
// that what comes back fits the store's capacity.
#include "settings/PasswordProtection.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr qsizetype kCapacity = 259;
    const QByteArray stored(reinterpret_cast<const char*>(data), qsizetype(size));
    QByteArray bytes;
    if (HexDecode(stored, bytes, kCapacity) && bytes.size() >= kCapacity)
        std::abort();
    QByteArray text = stored;
    if (UnprotectPassword("fuzz phrase", text, kCapacity) && text.size() >= kCapacity)
        std::abort();
    return 0;
}
