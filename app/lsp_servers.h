// The table of language servers (a preference with defaults for the servers the distribution
// ships), the project root a file belongs to, and whether a server's program is installed.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quillet {

struct TLspServerConfig {
    std::string command; // a program name looked up in PATH, or a path
    std::vector<std::string> arguments;
    std::vector<std::string> languages; // rows of the language table ("cpp", "python", ...)
    std::vector<std::string> rootMarkers;
    // The languageId the server is told, by row; the row's own name when missing.
    [[nodiscard]] std::string LanguageId(const std::string& language) const;
};

// The defaults: clangd, pylsp, rust-analyzer, gopls, typescript-language-server,
// bash-language-server.
[[nodiscard]] std::vector<TLspServerConfig> DefaultLspServers();
// The table in use: $QUILLET_LANGUAGE_SERVERS when set, else the stored preference, else the
// defaults. Both hold a JSON array of {"command", "arguments", "languages", "rootMarkers"}; a
// table that does not parse gives the defaults (and says why in `error`).
[[nodiscard]] std::vector<TLspServerConfig> LspServerTable(std::string* error = nullptr);
[[nodiscard]] std::vector<TLspServerConfig> ParseLspServerTable(const std::string& json,
                                                                std::string* error);
// The stored preference alone (what the Preferences window edits), whatever the environment
// says; the defaults when none is stored or it is damaged.
[[nodiscard]] std::vector<TLspServerConfig> StoredLspServerTable(std::string* error = nullptr);
// Stores the table; nothing stores the defaults as such (later defaults then apply).
void StoreLspServerTable(const std::optional<std::vector<TLspServerConfig>>& table);
[[nodiscard]] std::string LspServerTableJson(const std::vector<TLspServerConfig>& table);
// The server for a language row, if the table has one.
[[nodiscard]] const TLspServerConfig* LspServerFor(const std::vector<TLspServerConfig>& table,
                                                   const std::string& language);
// The nearest folder above `path` holding one of the markers; the file's folder when none does.
[[nodiscard]] std::string LspProjectRoot(const std::string& path,
                                         const std::vector<std::string>& markers);
// The program a command names, as an absolute path; empty when it is not installed.
[[nodiscard]] std::string LspFindProgram(const std::string& command);

} // namespace quillet
