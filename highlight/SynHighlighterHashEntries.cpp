// Keyword hash chains: ordered insertion with duplicate detection, and word-list splitting.
#include "highlight/SynHighlighterHashEntries.h"

namespace quillet {

namespace {

// Keeps keywords added at run time in chains picked by hash, and cuts word lists into single
// words. TSynHashEntryList::Add grows the table to reach the slot and passes it to ChainEntry,
// which walks the chain, rejects a word already there and links the new one in by length; Get
// gives the chain's head. EnumerateKeywords only reports words to its callback and leaves hashing
// and storing to it.
bool SameTextAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char ca = a[i], cb = b[i];
        if (ca >= 'a' && ca <= 'z') ca = char(ca - 'a' + 'A');
        if (cb >= 'a' && cb <= 'z') cb = char(cb - 'a' + 'A');
        if (ca != cb) return false;
    }
    return true;
}

} // namespace

// keywordLen_ is declared before keyword_ and so initialised first; the size is read before the
// string is moved away.
TSynHashEntry::TSynHashEntry(std::string keyword, int kind)
    : keywordLen_(int(keyword.size())), keyword_(std::move(keyword)), kind_(kind) {}

TSynHashEntry::~TSynHashEntry() {
    // Unlink one entry at a time: a recursive teardown of a long chain could exhaust the stack.
    while (next_)
        next_ = std::move(next_->next_);
}

void TSynHashEntry::ChainEntry(std::unique_ptr<TSynHashEntry>& head,
                               std::unique_ptr<TSynHashEntry> entry) {
    if (!entry) return;
    std::unique_ptr<TSynHashEntry>* slot = &head;
    while (*slot) {
        TSynHashEntry& here = **slot;
        if (SameTextAscii(entry->keyword_, here.keyword_))
            throw ESynKeywordError(
                Format("Keyword \"%s\" already in list", entry->keyword_.c_str()));
        // Equal lengths are passed, so among lengths 2, 4, 6 a new 4 goes just before the 6. A
        // duplicate has the same length and is met before this break.
        if (entry->keywordLen_ < here.keywordLen_) break;
        slot = &here.next_;
    }
    // The rest of the chain must move into the entry first, or filling the slot would destroy it.
    entry->next_ = std::move(*slot);
    *slot = std::move(entry);
}

TSynHashEntry* TSynHashEntryList::Get(int hash) const {
    if (hash < 0 || hash >= Count()) return nullptr;
    return heads_[std::size_t(hash)].get();
}

void TSynHashEntryList::Add(int hash, std::unique_ptr<TSynHashEntry> entry) {
    if (hash < 0) throw ESynError(Format("List index (%d) out of bounds", hash));
    if (hash >= Count()) heads_.resize(std::size_t(hash) + 1);
    TSynHashEntry::ChainEntry(heads_[std::size_t(hash)], std::move(entry));
}

void EnumerateKeywords(int kind, std::string_view words, const TSynCharSet& identChars,
                       const std::function<void(std::string_view word, int kind)>& add) {
    std::size_t pos = 0;
    while (pos < words.size()) {
        while (pos < words.size() && !identChars.test(static_cast<unsigned char>(words[pos])))
            ++pos;
        const std::size_t start = pos;
        while (pos < words.size() && identChars.test(static_cast<unsigned char>(words[pos])))
            ++pos;
        if (pos > start) add(words.substr(start, pos - start), kind);
    }
}

} // namespace quillet
