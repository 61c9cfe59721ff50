// The language-server table, project roots and program lookup.
#include "app/lsp_servers.h"

#include "app/settings.h"
#include "lsp/LspJson.h"

#include <QStandardPaths>
#include <QString>

#include <cstdlib>
#include <filesystem>

namespace quillet {

namespace {

// Turns the language-server preference into rows of configuration and answers what must be known
// before a server starts: which row serves a language, which folder is the project root and which
// program to run. The environment variable and the stored setting both go through
// ParseLspServerTable, which falls back to the defaults when the text is not a JSON array.
// LspServerTableJson writes the same four keys the parser reads, so a stored table reads back as
// it was. Nothing is cached here: each call reads its source again.
const TSettingKey<QString> kLanguageServers{"languageServers/table", QString()};

// Shared by the default rows and by parsed rows that name no markers. The order does not decide
// the root, since LspProjectRoot tries all of them in one folder before it goes up.
const std::vector<std::string> kMarkers = {
    ".git", "compile_commands.json", "pyproject.toml", "Cargo.toml", "go.mod", "package.json"};

// Items that are not strings are skipped without an error: ["--stdio", 5] gives one word.
std::vector<std::string> Strings(const lsp::TJson& value) {
    std::vector<std::string> out;
    for (const lsp::TJson& item : value.Items())
        if (item.IsString()) out.push_back(item.AsString());
    return out;
}

lsp::TJson Array(const std::vector<std::string>& items) {
    lsp::TJson out = lsp::TJson::Array();
    for (const std::string& s : items)
        out.Push(s);
    return out;
}

} // namespace

std::string TLspServerConfig::LanguageId(const std::string& language) const {
    if (language == "cpp") return "cpp";
    if (language == "js") return "javascript";
    if (language == "ts") return "typescript";
    if (language == "rs") return "rust";
    if (language == "sh") return "shellscript";
    return language;
}

std::vector<TLspServerConfig> DefaultLspServers() {
    return {
        {"clangd", {}, {"cpp"}, kMarkers},
        {"pylsp", {}, {"python"}, kMarkers},
        {"rust-analyzer", {}, {"rs"}, kMarkers},
        {"gopls", {}, {"go"}, kMarkers},
        {"typescript-language-server", {"--stdio"}, {"js", "ts"}, kMarkers},
        {"bash-language-server", {"start"}, {"sh"}, kMarkers},
    };
}

// `error` is written only when something is wrong and never cleared, so callers pass an empty
// string. An array without rows is a valid table that serves no language; it does not bring the
// defaults back.
std::vector<TLspServerConfig> ParseLspServerTable(const std::string& json, std::string* error) {
    const lsp::TJsonParseResult parsed = lsp::ParseJson(json);
    if (!parsed.value || !parsed.value->IsArray()) {
        if (error)
            *error = "the language server table is not a JSON array" +
                     (parsed.error.empty() ? std::string() : " (" + parsed.error + ")") +
                     "; the defaults are used";
        return DefaultLspServers();
    }
    std::vector<TLspServerConfig> table;
    for (const lsp::TJson& row : parsed.value->Items()) {
        TLspServerConfig config;
        config.command = row["command"].AsString();
        config.arguments = Strings(row["arguments"]);
        config.languages = Strings(row["languages"]);
        // Only an absent key takes the usual markers. A list given as empty stays empty, and the
        // root is then the file's own folder.
        config.rootMarkers = row.Has("rootMarkers") ? Strings(row["rootMarkers"]) : kMarkers;
        // One bad row does not cost the others. With several bad rows the message is simply set
        // again.
        if (config.command.empty() || config.languages.empty()) {
            if (error) *error = "a language server row without a command or languages was left out";
            continue;
        }
        table.push_back(std::move(config));
    }
    return table;
}

std::string LspServerTableJson(const std::vector<TLspServerConfig>& table) {
    lsp::TJson out = lsp::TJson::Array();
    for (const TLspServerConfig& c : table)
        out.Push(lsp::TJson::Object()
                     .Set("command", c.command)
                     .Set("arguments", Array(c.arguments))
                     .Set("languages", Array(c.languages))
                     .Set("rootMarkers", Array(c.rootMarkers)));
    return out.Write();
}

std::vector<TLspServerConfig> LspServerTable(std::string* error) {
    // A variable that is set wins even when it does not parse: the result is then the defaults,
    // not the stored preference.
    if (const char* env = std::getenv("QUILLET_LANGUAGE_SERVERS"))
        return ParseLspServerTable(env, error);
    return StoredLspServerTable(error);
}

std::vector<TLspServerConfig> StoredLspServerTable(std::string* error) {
    const QString stored = TSettingsStore::Instance().Get(kLanguageServers);
    if (stored.trimmed().isEmpty()) return DefaultLspServers();
    return ParseLspServerTable(stored.toStdString(), error);
}

// No table and an empty table differ: the first clears the setting, so the defaults apply, while
// the second is stored as an array without rows and turns every server off.
void StoreLspServerTable(const std::optional<std::vector<TLspServerConfig>>& table) {
    TSettingsStore::Instance().Set(
        kLanguageServers, table ? QString::fromStdString(LspServerTableJson(*table)) : QString());
}

// The result points into `table`, so it is valid only while the caller keeps that vector alive and
// unchanged. When two rows name the same language, the first one wins.
const TLspServerConfig* LspServerFor(const std::vector<TLspServerConfig>& table,
                                     const std::string& language) {
    for (const TLspServerConfig& c : table)
        for (const std::string& l : c.languages)
            if (l == language) return &c;
    return nullptr;
}

std::string LspProjectRoot(const std::string& path, const std::vector<std::string>& markers) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path file = fs::absolute(fs::path(path), ec);
    if (ec) return {};
    const fs::path folder = file.parent_path();
    // Climbs from the file's folder. For /home/u/proj/src/a.cpp with .git in proj, src is tried
    // first and /home/u/proj is returned.
    for (fs::path dir = folder; !dir.empty(); dir = dir.parent_path()) {
        for (const std::string& marker : markers)
            if (fs::exists(dir / marker, ec)) return dir.string();
        // The parent of "/" is "/" itself, so without this stop the climb would never end.
        if (dir == dir.parent_path()) break;
    }
    return folder.string();
}

std::string LspFindProgram(const std::string& command) {
    if (command.empty()) return {};
    if (command.find('/') != std::string::npos) {
        std::error_code ec;
        const auto status = std::filesystem::status(command, ec);
        // status() follows symbolic links, so a link to a program passes; a folder fails the
        // regular-file test even though its execute bit is usually set.
        if (!ec && std::filesystem::is_regular_file(status) &&
            (status.permissions() & std::filesystem::perms::owner_exec) !=
                std::filesystem::perms::none)
            return command;
        return {};
    }
    return QStandardPaths::findExecutable(QString::fromStdString(command)).toStdString();
}

} // namespace quillet
