<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>NewQuestDialog</name>
    <message>
        <source>The parent directory does not exist.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This path is not a directory.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A quest already exists in this directory.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The path must be absolute.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The path is empty.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The path contains invalid chars.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>The format of this quest (%1) is not supported by this version of the quest editor (%2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The format of this quest (%1) is obsolete.
Please upgrade your quest  data files to Velmora %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Destination</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Teletransporter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pickable treasure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Destructible object</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chest</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Jumper</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enemy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NPC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Block</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dynamic tile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Switch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wall</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sensor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Crystal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Crystal block</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shop treasure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stream</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Door</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stairs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Separator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Custom entity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Camera</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hero</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Carried object</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Boomerang</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Explosion</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Arrow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bomb</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fire</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hookshot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+E,Ctrl+1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+E,Ctrl+I</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+E,Ctrl+T</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+E,Ctrl+P</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+E,Ctrl+D</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+E,Ctrl+C</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+E,Ctrl+J</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+E,Ctrl+E</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+E,Ctrl+N</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+E,Ctrl+B</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+E,Ctrl+2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+E,Ctrl+H</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+E,Ctrl+W</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+E,Ctrl+S</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+E,Ctrl+L</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+E,Ctrl+K</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+E,Ctrl+U</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+E,Ctrl+M</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+E,Ctrl+O</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+E,Ctrl+R</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+E,Ctrl+A</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+E,Ctrl+Y</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Source and destination are the same: &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No such file or folder: &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Source file cannot be read: &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Destination already exists: &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot copy file &apos;%1&apos; to &apos;%2&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No such folder: &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot copy folder &apos;%1&apos; to one of its own subfolders: &apos;%2&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot create folder &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to delete folder &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to delete file &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot open file &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot open file &apos;%1&apos; for writing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot write file &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Plain</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dashed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Intersections (cross)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Intersections (point)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not create data directory.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Untitled Quest</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not create quest properties.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not create resource list.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not find the assets directory.
Make sure that Velmora Quest Editor is properly installed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>None</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Right side</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Top side</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left side</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bottom side</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Top-right corner (convex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Top-left corner (convex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bottom-left corner (convex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bottom-right corner (convex)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Top-right corner (concave)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Top-left corner (concave)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bottom-left corner (concave)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bottom-right corner (concave)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Traversable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Low wall</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Top right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Top left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bottom left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bottom right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Top right (water)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Top left (water)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bottom left (water)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bottom right (water)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deep water</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shallow water</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Grass</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hole</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ice</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ladder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prickles</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lava</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>In both directions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Horizontally</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vertically</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Non repeatable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>None</source>
        <comment>Tile pattern scrolling</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scrolling on itself</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parallax scrolling</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Horizontal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Source folder cannot be read: &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Source file does not exist: &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QMessageBox</name>
    <message>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VelmoraEditor::ChangeFileInfoDialog</name>
    <message>
        <source>File information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set file information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Author:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>License:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VelmoraEditor::ChangeResourceIdDialog</name>
    <message>
        <source>Rename resource</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update references</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New id for %1 &apos;%2&apos;:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update existing teletransporters leading to this map</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update existing maps using this tileset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update existing maps using this music</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update existing enemies having this breed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update existing custom entities having this model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Empty resource element id</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid resource element id</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VelmoraEditor::ColorChooser</name>
    <message>
        <source>Select color</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VelmoraEditor::Console</name>
    <message>
        <source>Run Lua code to the quest</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A Lua command must fit on one line: this one holds line breaks and was not sent.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The quest process failed to start.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The quest process crashed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The quest process timed out.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An unknown error occurred to the quest process.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VelmoraEditor::ConsoleLineEdit</name>
    <message>
        <source>Type a Lua command</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VelmoraEditor::Editor</name>
    <message>
        <source>Cannot undo the last change: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot undo &apos;%1&apos;: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot redo the last change: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot redo &apos;%1&apos;: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File &apos;%1&apos; has been modified. Save changes?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This change and the ones after it have been removed from the undo history.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save changes</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VelmoraEditor::EditorTabs</name>
    <message>
        <source>Close</source>
        <translation type="unfinished">Fermer</translation>
    </message>
    <message>
        <source>map</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>tileset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>sprite</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>dialogs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>strings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>shader</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>quest properties</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot open &apos;%1&apos;: this version of the editor has no %2 editor.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VelmoraEditor::ExternalScriptDialog</name>
    <message>
        <source>Running script</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Running script...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>In progress</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot determine the directory of script &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot create a Lua state</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot open file &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot create a temporary file for the output of the script</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The script failed without an error message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Successful!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failure</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VelmoraEditor::FindTextDialog</name>
    <message>
        <source>Find text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Replace</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find Previous</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find Next</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VelmoraEditor::ImageView</name>
    <message>
        <source>Failed to load image &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VelmoraEditor::ImportDialog</name>
    <message>
        <source>Import files from another quest</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Source quest</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Destination quest</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Identify missing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to copy file &apos;%1&apos; to &apos;%2&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Overwrite</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Skip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select a quest where to import from</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Source and destination quest are the same</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No source quest was found in folder &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No candidates found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 candidates found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import 1 item</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import %1 items</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import confirmation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 items will be imported to your quest.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Path is not in the source quest: &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Path is not in the quest: &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot import symbolic link &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Destination path already exists and is not a directory: &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Destination already exists</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The destination directory &apos;%1&apos; already exists.
Do you want to overwrite its content?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apply this choice for remaining directories</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Destination path already exists and is a folder: &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The destination file &apos;%1&apos; already exists.
Do you want to overwrite it?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apply this choice for remaining files</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VelmoraEditor::InputDialogWithCheckBox</name>
    <message>
        <source>New value:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The value cannot be empty.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VelmoraEditor::MainWindow</name>
    <message>
        <source>Recent quests</source>
        <translation>Quêtes récentes</translation>
    </message>
    <message>
        <source>Lock/unlock layers</source>
        <translation>Verrouiller/déverrouiller les couches</translation>
    </message>
    <message>
        <source>Could not locate the assets directory.
Some features like creating a new quest will not be available.
Please make sure that Velmora Quest Editor is correctly installed.</source>
        <translation>Le dossier des ressources est introuvable.
Certaines fonctions, comme la création d’une nouvelle quête, ne seront pas disponibles.
Vérifiez que Velmora Quest Editor est correctement installé.</translation>
    </message>
    <message>
        <source>Velmora Quest Editor</source>
        <translation>Velmora Quest Editor</translation>
    </message>
    <message>
        <source>New quest...</source>
        <translation>Nouvelle quête...</translation>
    </message>
    <message>
        <source>Load quest...</source>
        <translation>Ouvrir une quête...</translation>
    </message>
    <message>
        <source>Close quest</source>
        <translation>Fermer la quête</translation>
    </message>
    <message>
        <source>Re-open closed tab</source>
        <translation>Rouvrir l’onglet fermé</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Close all</source>
        <translation>Tout fermer</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Save all</source>
        <translation>Tout enregistrer</translation>
    </message>
    <message>
        <source>Import from a quest...</source>
        <translation>Importer depuis une quête...</translation>
    </message>
    <message>
        <source>Quest properties</source>
        <translation>Propriétés de la quête</translation>
    </message>
    <message>
        <source>Build quest package...</source>
        <translation>Créer le paquet de la quête...</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Couper</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Coller</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>Grouper</translation>
    </message>
    <message>
        <source>Ungroup</source>
        <translation>Dégrouper</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>Tout sélectionner</translation>
    </message>
    <message>
        <source>Unselect all</source>
        <translation>Tout désélectionner</translation>
    </message>
    <message>
        <source>Find / Replace</source>
        <translation>Rechercher / Remplacer</translation>
    </message>
    <message>
        <source>Run quest</source>
        <translation>Lancer la quête</translation>
    </message>
    <message>
        <source>Run current map</source>
        <translation>Lancer la carte courante</translation>
    </message>
    <message>
        <source>Stop music</source>
        <translation>Arrêter la musique</translation>
    </message>
    <message>
        <source>Show grid</source>
        <translation>Afficher la grille</translation>
    </message>
    <message>
        <source>Show quest files</source>
        <translation>Afficher les fichiers de la quête</translation>
    </message>
    <message>
        <source>Show console</source>
        <translation>Afficher la console</translation>
    </message>
    <message>
        <source>Show layer %1</source>
        <translation>Afficher la couche %1</translation>
    </message>
    <message>
        <source>Show traversable entities</source>
        <translation>Afficher les entités traversables</translation>
    </message>
    <message>
        <source>Show obstacle entities</source>
        <translation>Afficher les entités obstacles</translation>
    </message>
    <message>
        <source>Export to image...</source>
        <translation>Exporter en image...</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Website</source>
        <translation>Site web</translation>
    </message>
    <message>
        <source>Documentation</source>
        <translation>Documentation</translation>
    </message>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Fichier</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Édition</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Affichage</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Exécution</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Outils</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Show/hide more layers</source>
        <translation>Afficher/masquer d’autres couches</translation>
    </message>
    <message>
        <source>Show/hide entity types</source>
        <translation>Afficher/masquer des types d’entités</translation>
    </message>
    <message>
        <source>Show all entities</source>
        <translation>Afficher toutes les entités</translation>
    </message>
    <message>
        <source>Hide all entities</source>
        <translation>Masquer toutes les entités</translation>
    </message>
    <message>
        <source>Show all layers</source>
        <translation>Afficher toutes les couches</translation>
    </message>
    <message>
        <source>Hide all layers</source>
        <translation>Masquer toutes les couches</translation>
    </message>
    <message>
        <source>Lock layer %1</source>
        <translation>Verrouiller la couche %1</translation>
    </message>
    <message>
        <source>Play selected music</source>
        <translation>Jouer la musique sélectionnée</translation>
    </message>
    <message>
        <source>Local documentation not found</source>
        <translation>Documentation locale introuvable</translation>
    </message>
    <message>
        <source>The local copy of Velmora Documentation could not be found. Would you like to try going on line to find the documentation?</source>
        <translation>La copie locale de la documentation de Velmora est introuvable. Voulez-vous la chercher en ligne ?</translation>
    </message>
    <message>
        <source>A quest editor for the Velmora 2D action-RPG engine.</source>
        <translation>Un éditeur de quêtes pour le moteur de jeux d’action-RPG 2D Velmora.</translation>
    </message>
    <message>
        <source>No quest was found in directory
&apos;%1&apos;</source>
        <translation>Aucune quête n’a été trouvée dans le dossier
&apos;%1&apos;</translation>
    </message>
    <message>
        <source>Select quest directory</source>
        <translation>Choisir le dossier de la quête</translation>
    </message>
    <message>
        <source>Stop quest</source>
        <translation>Arrêter la quête</translation>
    </message>
    <message>
        <source>Ctrl+L</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+Shift+T</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+Shift+W</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+Shift+S</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+I</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+P</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>G</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shift+G</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>F5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shift+F5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+G</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>F6</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>F12</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>F10</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>F1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>25 %</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>50 %</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>100 %</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>200 %</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>400 %</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Missing show entity type action</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VelmoraEditor::MapModel</name>
    <message>
        <source>Cannot open map data file &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot save map data file &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VelmoraEditor::NewElementDialog</name>
    <message>
        <source>New element</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Script name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Author:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>License:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New GLSL file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GLSL file name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Lua script</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Folder name:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VelmoraEditor::NewQuestDialog</name>
    <message>
        <source>Select quest directory</source>
        <translation type="unfinished">Choisir le dossier de la quête</translation>
    </message>
    <message>
        <source>New quest</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quest Title</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter the title of the new quest.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quest Directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose a location on disk for the new quest.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quest location on disk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Browse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Initial Quest Contents</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose the initial set of files for your quest.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Community Resources</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start with default free resources and scripts.&lt;br/&gt;Uses GPL and Creative Commons licenses.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Empty Quest</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start from no quest data.&lt;br/&gt;You will have to create data files from scratch.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Directory not empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The quest directory is not empty, are you sure you wish to continue?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VelmoraEditor::NewResourceElementDialog</name>
    <message>
        <source>New map</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Map id (filename):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New tileset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tileset id (filename):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New sprite</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sprite id (filename):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New music</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Music id (filename):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New sound</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sound id (filename):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New item</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Item id (filename):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New enemy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enemy id (filename):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New custom entity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Custom entity id (filename):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Language id (filename):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New font</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Font id (filename):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New shader</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shader id (filename):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create resource</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resource id (filename)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[required]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[optional]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Description</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create with default code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ownership</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Author</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>License (data file)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>License (script file)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>License</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VelmoraEditor::PackageDialog</name>
    <message>
        <source>Build Velmora Package</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save quest package to:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Browse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Building quest package...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Build successful!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Build failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exit Code:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Build</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quest package location:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Velmora Packages (*.velmora)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Starting...
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The program &apos;%1&apos; was not found on the search path.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot write in folder &apos;%1&apos;: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Crashed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot replace &apos;%1&apos;: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot start the program &apos;%1&apos;: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VelmoraEditor::Quest</name>
    <message>
        <source>No quest</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Missing Velmora version in quest.dat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown resource type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Empty file name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid file name: &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File &apos;%1&apos; is not in this quest</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File &apos;%1&apos; does not exist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File &apos;%1&apos; already exists</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File &apos;%1&apos; is not a folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File &apos;%1&apos; is a folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wrong script name: &apos;%1&apos; (should end with &apos;.lua&apos;)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wrong GLSL shader file name: &apos;%1&apos; (should end with &apos;.glsl&apos;)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wrong image file name: &apos;%1&apos; (should end with &apos;.png&apos;)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot create file &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot read file &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot create folder &apos;%1&apos;: parent folder does not exist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot create folder &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot delete folder &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to delete folder &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot rename file &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot delete file &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot write file &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resource &apos;%1&apos; already exists</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Same source and destination id</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A resource with id &apos;%1&apos; already exists</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No such resource: &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot load image file: &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This sprite already exists: &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VelmoraEditor::QuestDatabase</name>
    <message>
        <source>Map</source>
        <comment>resource_type</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tileset</source>
        <comment>resource_type</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sprite</source>
        <comment>resource_type</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Music</source>
        <comment>resource_type</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sound</source>
        <comment>resource_type</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Item</source>
        <comment>resource_type</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enemy</source>
        <comment>resource_type</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Custom entity</source>
        <comment>resource_type</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Language</source>
        <comment>resource_type</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Font</source>
        <comment>resource_type</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shader</source>
        <comment>resource_type</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Map</source>
        <comment>resource_element</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tileset</source>
        <comment>resource_element</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sprite</source>
        <comment>resource_element</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Music</source>
        <comment>resource_element</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sound</source>
        <comment>resource_element</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Item</source>
        <comment>resource_element</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enemy</source>
        <comment>resource_element</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Custom entity</source>
        <comment>resource_element</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Language</source>
        <comment>resource_element</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Font</source>
        <comment>resource_element</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shader</source>
        <comment>resource_element</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maps folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tilesets folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sprites folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Musics folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sounds folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Items folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enemies folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Custom entities folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Languages folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fonts folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shaders folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New map...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New tileset...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New sprite...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New music...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New sound...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New item...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New enemy breed...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New custom entity model...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New language...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New font...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New shader...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot open file &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No quest</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot save file &apos;%1&apos;: it could not be read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot write file &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VelmoraEditor::QuestFilesModel</name>
    <message>
        <source>File</source>
        <translation type="unfinished">Fichier</translation>
    </message>
    <message>
        <source>Invalid description for &apos;%1&apos;: a description cannot contain quotes, backslashes or line breaks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Description</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Author</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>License</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quest</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Main Lua script</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dialogs file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Strings file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Map script</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Script</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GLSL shader code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tileset tiles image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tileset sprites image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (file not found)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (not in the quest)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VelmoraEditor::QuestProperties</name>
    <message>
        <source>Cannot open file &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No quest</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot save file &apos;%1&apos;: it could not be read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot write file &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VelmoraEditor::QuestPropertiesEditor</name>
    <message>
        <source>Website</source>
        <translation type="unfinished">Site web</translation>
    </message>
    <message>
        <source>Quest properties</source>
        <translation type="unfinished">Propriétés de la quête</translation>
    </message>
    <message>
        <source>Quest information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Velmora version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>your_quest_title</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Folder where to write savegames, relative to &quot;$HOME/.velmora/&quot;.
Must identify your quest to avoid confusion with other quests.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quest title</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your Quest Title</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The name of your quest.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Summary</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>One line describing your quest.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Description</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A more detailed description of your quest.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Author</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>People who develop this quest.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quest version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0.0.1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current release of your quest.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Initial release date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>None</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Released</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status and date of the initial release.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Latest release date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status and date of the current latest release.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>https://www.example.org</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Official website of the quest.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>License</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GPL v3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>License of your quest.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Languages</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>en,fr,es</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The languages your quest supports. Use standard ISO 639-1 codes, separated by a comma (&quot;,&quot;).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Number of players</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>to</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minimum and maximum number of players who can play together your quest.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Genres</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Action/Adventure,RPG,FPS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>How your quest could be classified. Use English genre names, separated by a comma (&quot;,&quot;).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Smooth camera scrolling</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enables subpixel smoothing of camera scrolling movement.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Synchronize update rate with video</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keeps the main loop update rate the same as the video refresh rate.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Normal quest size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>x</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size of the logical game area (before any scaling).
This will be the visible space of the current map.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minimum quest size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only useful to support a range of logical sizes.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maximum quest size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change minimum size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change maximum size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change minimum players</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change maximum players</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quest properties have been modified. Save changes?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid write directory: &apos;%1&apos;
Give the name of a folder of its own, without &apos;/&apos;, &apos;\&apos; or &apos;..&apos;.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VelmoraEditor::QuestTreeView</name>
    <message>
        <source>Invalid description for &apos;%1&apos;: a description cannot contain quotes, backslashes or line breaks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Play</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>F2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Author and license...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>F6</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change description</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New description for %1 &apos;%2&apos;:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File information for &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File information for %1 selected items</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete confirmation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do you really want to delete &apos;%1&apos;?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do you really want to delete these %1 items?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Script</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Dialogs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Strings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Properties</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Explore folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New folder...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New script...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New GLSL file...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add to quest as %1...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New sprite from image...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change description...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VelmoraEditor::SettingsDialog</name>
    <message>
        <source>Options</source>
        <translation type="unfinished">Options</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation type="unfinished">Audio</translation>
    </message>
    <message>
        <source>Appearance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Light mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dark mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Theme:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Working directory:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore open tabs at startup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Running</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save modified files before running:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quest size:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Force Software Rendering</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Suspend when unfocused</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>General</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Font</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Family:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tabulation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Length:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Replace by space</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>External Editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>executable %f %p</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Command:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Text editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show at opening</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Style:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default size:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Grid:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Main graphics view</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default zoom:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tileset graphics view</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Map editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto detect size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Previewer graphics view</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Origin:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sprite editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Graphics view</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tileset editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>25 %</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>50 %</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>100 %</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>200 %</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>400 %</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore default settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do you really want to restore default settings?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Working directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select external editor</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VelmoraEditor::SpriteModel</name>
    <message>
        <source>Cannot open sprite &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot save sprite &apos;%1&apos;: the frame to loop on of animation &apos;%2&apos; is beyond its frames</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot save sprite &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (default)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(right)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(up)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(left)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(down)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Direction %1 %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Animation &apos;%1&apos; does not exist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Direction %1 does not exist in animation &apos;%2&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Animation name cannot be empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Animation &apos;%1&apos; already exists</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid frame size: %1 x %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid number of frames: %1 (it must be from 1 to %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid number of columns: %1 (it must be from 1 to %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid direction number %1 in animation &apos;%2&apos;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VelmoraEditor::TextEditor</name>
    <message>
        <source>F4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot open file &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot open file &apos;%1&apos;: it is not UTF-8 text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot open file &apos;%1&apos; for writing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot write file &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VelmoraEditor::TextEditorWidget</name>
    <message>
        <source>Cut</source>
        <translation type="unfinished">Couper</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation type="unfinished">Copier</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation type="unfinished">Coller</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation type="unfinished">Tout sélectionner</translation>
    </message>
</context>
<context>
    <name>VelmoraEditor::TilesetModel</name>
    <message>
        <source>Cannot open tileset data file &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot save tileset data file &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to refresh tileset: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid tile pattern index: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid tile pattern id: &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tile pattern &apos;%1&apos; already exists</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid frame for tile pattern &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid ground: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid repeat mode: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid scrolling: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid separation: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No such contour: &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid border kind: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contour already exists: &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid contour id: &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to create contour &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to delete contour &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contour id already in use: &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to rename contour &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
