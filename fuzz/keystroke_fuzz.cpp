// Stored key bindings and the key presses that follow them, from arbitrary bytes.
//
// Input: a flag byte (bit 0: start from the default table), then a stored binding table, then
// three-byte events (kind, key, modifiers). The table is read by a plain reader here as well:
// both readers agree on success and content, a refused table leaves the collection untouched,
// and saving gives back exactly the bytes read. Loading through a stream gives the same as
// loading from bytes. The events drive key-down, character input, key-up and shortcut changes;
// the commands run and the characters typed must be those of a small model of key dispatch
// over the plain reader's bindings.
#include "editor/SynEditKeyCmds.h"
#include "fuzz/fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace quillet;

using quillet::fuzz::Check;

struct TBinding {
    TVirtualKey key;
    TShiftState shift;
    TVirtualKey key2;
    TShiftState shift2;
    TSynEditorCommand command;
};

std::uint32_t Le(const std::uint8_t* p, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | p[i];
    return value;
}

// The plain reader: how many bytes the table takes, or 0 when it is refused.
std::size_t ReadTable(const std::uint8_t* data, std::size_t size, std::vector<TBinding>& out) {
    if (size < 4) return 0;
    const auto count = std::int32_t(Le(data, 4));
    if (count < 0) return 0;
    std::size_t at = 4;
    for (std::int32_t i = 0; i < count; ++i, at += kKeyStrokeRecordSize) {
        if (size - at < std::size_t(kKeyStrokeRecordSize)) return 0;
        const std::uint8_t* r = data + at;
        if (Le(r + 2, 4) > 0xFFFF || Le(r + 8, 4) > 0xFFFF) return 0;
        out.push_back({TVirtualKey(Le(r, 2)), TShiftState(Le(r + 2, 4)), TVirtualKey(Le(r + 6, 2)),
                       TShiftState(Le(r + 8, 4)), TSynEditorCommand(Le(r + 12, 2))});
    }
    return at;
}

std::vector<TBinding> Bindings(const TSynEditKeyStrokes& keys) {
    std::vector<TBinding> out;
    for (int i = 0; i < keys.Count(); ++i) {
        const TSynEditKeyStroke& k = keys.Items(i);
        out.push_back({k.Key(), k.Shift(), k.Key2(), k.Shift2(), k.Command()});
    }
    return out;
}

bool Same(const std::vector<TBinding>& a, const std::vector<TBinding>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].key != b[i].key || a[i].shift != b[i].shift || a[i].key2 != b[i].key2 ||
            a[i].shift2 != b[i].shift2 || a[i].command != b[i].command)
            return false;
    return true;
}

// Key dispatch as a user sees it: a pending first key, then the bound command or nothing, and
// the character after a used key swallowed.
class TModel {
public:
    explicit TModel(const std::vector<TBinding>& bindings) : bindings_(bindings) {}

    TSynKeyLookUp KeyDown(TVirtualKey key, TShiftState shift) {
        TSynKeyLookUp found;
        if (tableWaits_) {
            tableWaits_ = false;
            found.command = LookUp(key, shift, true).command;
        }
        if (found.command == ecNone) {
            found = LookUp(key, shift, false);
            tableWaits_ = found.startsSequence;
        }
        ignoreNextChar_ = found.command != ecNone || found.startsSequence;
        return found;
    }
    // Whether the character reaches the command processor.
    bool CharInput(char ch) {
        if (ch == '\0') return false;
        if (!ignoreNextChar_) return true;
        ignoreNextChar_ = false;
        return false;
    }
    void KeyUp() { ignoreNextChar_ = false; }
    std::vector<TBinding>& Table() { return bindings_; }

private:
    TSynKeyLookUp LookUp(TVirtualKey key, TShiftState shift, bool continuationOnly) {
        shift &= kKeyStrokeShiftMask;
        const TBinding* hit = nullptr;
        if (pendingKey_ != 0)
            hit = Find([&](const TBinding& b) {
                return b.key == pendingKey_ && b.shift == pendingShift_ && b.key2 == key &&
                       b.shift2 == shift;
            });
        if (!hit && !continuationOnly)
            hit = Find(
                [&](const TBinding& b) { return b.key == key && b.shift == shift && b.key2 == 0; });
        TSynKeyLookUp out;
        out.command = hit ? hit->command : ecNone;
        const bool startsSequence = out.command == ecNone && key >= 30 && key < 146 &&
                                    !continuationOnly && Find([&](const TBinding& b) {
                                        return b.key == key && b.shift == shift && b.key2 != 0;
                                    });
        pendingKey_ = startsSequence ? key : 0;
        pendingShift_ = startsSequence ? shift : 0;
        out.startsSequence = startsSequence;
        return out;
    }
    template <typename Pred> const TBinding* Find(Pred pred) const {
        for (const TBinding& b : bindings_)
            if (pred(b)) return &b;
        return nullptr;
    }

    std::vector<TBinding> bindings_;
    TVirtualKey pendingKey_ = 0;
    TShiftState pendingShift_ = 0;
    bool tableWaits_ = false;
    bool ignoreNextChar_ = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool defaults = data[0] & 1;
    ++data;
    --size;

    TSynEditKeyStrokes keys;
    if (defaults) keys.LoadDefaultKeys();
    const std::vector<TBinding> before = Bindings(keys);
    const std::vector<std::uint8_t> savedBefore = keys.SaveKeysToBytes();

    std::vector<TBinding> expected = before;
    const std::size_t used = ReadTable(data, size, expected);
    bool loaded = true;
    try {
        keys.LoadKeysFromBytes({data, size});
    } catch (const ESynKeyError&) {
        loaded = false;
    }
    Check(loaded == (used != 0), "the readers disagree on whether the table is sound");
    if (!loaded) expected = before;
    Check(Same(Bindings(keys), expected), "bindings differ from the plain reader's");

    // The same through a stream, into a collection with the same start.
    {
        TSynEditKeyStrokes viaStream;
        if (defaults) viaStream.LoadDefaultKeys();
        std::istringstream stream(std::string(reinterpret_cast<const char*>(data), size));
        bool streamLoaded = true;
        try {
            viaStream.LoadKeysFromStream(stream);
        } catch (const ESynKeyError&) {
            streamLoaded = false;
        }
        Check(streamLoaded == loaded, "stream and bytes disagree on the table");
        Check(Same(Bindings(viaStream), expected), "stream and bytes give other bindings");
    }

    // Saving gives the count, the bindings held before, then the bytes just read.
    if (loaded) {
        const std::vector<std::uint8_t> saved = keys.SaveKeysToBytes();
        Check(saved.size() == savedBefore.size() + used - 4, "saved table has another size");
        Check(Le(saved.data(), 4) == std::uint32_t(keys.Count()), "saved count is wrong");
        Check(std::equal(savedBefore.begin() + 4, savedBefore.end(), saved.begin() + 4),
              "bindings held before were saved differently");
        Check(std::equal(data + 4, data + used, saved.begin() + std::ptrdiff_t(savedBefore.size())),
              "saved bytes differ from the bytes read");
    }

    // The events after the table (or after the flag byte when the table was refused).
    const std::size_t eventsAt = loaded ? used : 0;
    TModel model(expected);
    TSynEditKeyInput input(nullptr, keys);
    std::vector<TSynEditorCommand> ran;
    for (std::size_t at = eventsAt; at + 3 <= size; at += 3) {
        const std::uint8_t kind = data[at] % 5;
        const std::uint8_t keyByte = data[at + 1];
        const auto shift = TShiftState(data[at + 2]);
        if (kind <= 1) {
            TVirtualKey key = keyByte;
            ran.clear();
            const TSynKeyLookUp got = input.KeyDown(
                key, shift, [&](TSynEditorCommand command, const std::string& aChar, void*) {
                    Check(aChar == std::string(1, '\0'), "a key's command gets a character");
                    ran.push_back(command);
                });
            const TSynKeyLookUp want = model.KeyDown(keyByte, shift);
            Check(got == want, "key-down finds another command than the model");
            Check(ran.size() == (want.command != ecNone ? 1u : 0u), "command ran not once");
            Check(key == ((want.command != ecNone || want.startsSequence) ? 0 : keyByte),
                  "key not cleared as it should be");
            if (want.command != ecNone) {
                (void)CommandValueToName(want.command);
                const int index = keys.IndexOfCommand(want.command);
                Check(index >= 0, "a command that ran has no binding");
                (void)keys.Items(index).DisplayName();
            }
        } else if (kind == 2) {
            char ch = char(keyByte);
            const bool readOnly = shift & 1;
            bool delivered = false;
            input.CharInput(ch, readOnly, [&](std::string&) { delivered = true; });
            Check(delivered == model.CharInput(char(keyByte)), "character delivery differs");
            const bool consumed = delivered && !readOnly &&
                                  TSynEditKeyInput::IsConsumedChar(std::string(1, char(keyByte)));
            Check(ch == ((consumed || (!delivered && keyByte != 0)) ? '\0' : char(keyByte)),
                  "character not consumed as it should be");
        } else if (kind == 3) {
            input.KeyUp();
            model.KeyUp();
        } else if (keys.Count() > 0) {
            // A new shortcut for one binding: refused exactly when another binding holds it
            // together with this binding's second shortcut.
            const int index = keyByte % keys.Count();
            TSynEditKeyStroke& item = keys.Items(index);
            const auto shortCut = TShortCut(keyByte | data[at + 2] << 8);
            const int holder = keys.IndexOfShortCutPair(shortCut, item.ShortCut2());
            const TShortCut old = item.ShortCut();
            try {
                item.SetShortCut(shortCut);
                Check(shortCut == 0 || holder < 0 || holder == index, "duplicate accepted");
                Check(item.ShortCut() == shortCut, "shortcut not stored");
                model.Table()[std::size_t(index)].key = item.Key();
                model.Table()[std::size_t(index)].shift = item.Shift();
            } catch (const ESynKeyError&) {
                Check(shortCut != 0 && holder >= 0 && holder != index, "sound shortcut refused");
                Check(item.ShortCut() == old, "refused shortcut changed the binding");
            }
            Check(Same(Bindings(keys), model.Table()), "bindings differ from the model's");
        }
    }
    return 0;
}
