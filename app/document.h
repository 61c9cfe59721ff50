// One open text of the main window: its editor control, its editor area and what the window
// knows of its file (name, .editorconfig, unsaved state, journal, watch).
#pragma once

#include <QString>

#include <memory>
#include <string>

#include "app/editorconfig.h"

class QWidget;

namespace quillet {

class QuilletHostWidget;
class TFileWatch;
class TLspWindowTools;
class TRecovery;
class TSynEdit;

// The window keeps one of these for each tab; every file command works on the current one. A
// plain holder: the window sets its fields as the file commands run.
class TDocument {
public:
    // The editor area is made as a child of `areaParent` (the window's stack of areas).
    explicit TDocument(QWidget& areaParent);
    ~TDocument();
    TDocument(const TDocument&) = delete;
    TDocument& operator=(const TDocument&) = delete;

    [[nodiscard]] TSynEdit& Edit() const { return *edit; }
    [[nodiscard]] QuilletHostWidget& Host() const { return *host; }
    [[nodiscard]] const std::string& FileName() const { return fileName; }
    // The caption's and the tab's unsaved mark: until the first save the modified flag tells
    // exactly whether the text differs from the file; after one, undo can step back past the
    // saved text, so the mark stays from the first edit on.
    [[nodiscard]] bool ShowsUnsaved() const;
    // An empty, unchanged text never saved nor named: Open may load a file into it.
    [[nodiscard]] bool Pristine() const;
    // The name a tab and a question show: the file's last component, or "Untitled".
    [[nodiscard]] std::string ShortName() const;

    QuilletHostWidget* host = nullptr; // owned by Qt through its parent; deleted after the control
    std::unique_ptr<TSynEdit> edit;
    std::unique_ptr<TRecovery> recovery; // declared after the control: it goes first
    // The language server's completion, diagnostics and jumps for this text (app/editor_lsp.cpp);
    // made when the text gets a name, and gone before the control.
    std::unique_ptr<TLspWindowTools> lspTools;
    TFileWatch* fileWatch = nullptr; // a child of the window

    std::string fileName;
    TEditorConfig editorConfig;
    // The text came from a file on disk (a load), not from New or a name that did not exist yet.
    bool textFromFile = false;
    // Edited since it was last loaded, saved or made new; the unsaved mark needs this and the
    // modified flag, which a save leaves set.
    bool editedSinceSave = false;
    bool savedSinceLoad = false;
    // The file name was given for a file that does not exist yet: Save writes it.
    bool newFileName = false;
    // The extension SetHighlightLangForFile wrote into the box for a file whose own extension
    // does not select its language, and that file; empty otherwise.
    std::string recognisedExtension, recognisedFile;
    // What the tool bar's boxes showed for this text while another one was current.
    QString extensionBox, programBox;
    // DocumentOpened was emitted for it (the window's first document counts as announced).
    bool announced = false;
    // Its file changed on disk while another text was current: the window tells once it is shown.
    bool changedOnDisk = false;
};

} // namespace quillet
