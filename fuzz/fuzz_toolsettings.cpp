// Reads arbitrary bytes as the settings files of the test converter
// ("ConvKvx.set") and of the normalizer ("Normawnd.set"). A file that reads
// is written back and must read again to the same state. Damaged files are
// expected outcomes; crashes, leaks, undefined behaviour and unstable round
// trips are not.
#include "base/ByteReader.h"
#include "tools/ConverterState.h"
#include "tools/NormalizerChoice.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);

    const kvx::tools::ConverterState state = kvx::tools::ConverterState::ReadFrom(bytes);
    kvx::base::ByteWriter converterOut;
    state.WriteTo(converterOut);
    const kvx::tools::ConverterState again = kvx::tools::ConverterState::ReadFrom(converterOut.data());
    kvx::base::ByteWriter converterAgain;
    again.WriteTo(converterAgain);
    if (converterAgain.data() != converterOut.data())
        std::abort();

    kvx::tools::NormalizerChoice choice({"Tempo[s]", "Pressione[bar]"});
    kvx::base::ByteReader choiceIn(bytes);
    if (choice.readFrom(choiceIn)) {
        kvx::base::ByteWriter choiceOut;
        choice.WriteTo(choiceOut);
        kvx::tools::NormalizerChoice reread({"Tempo[s]", "Pressione[bar]"});
        kvx::base::ByteReader rereadIn(choiceOut.data());
        if (!reread.readFrom(rereadIn) || reread.Chosen != choice.Chosen || reread.Degree != choice.Degree ||
            reread.Resolution != choice.Resolution)
            std::abort();
    }
    return 0;
}
