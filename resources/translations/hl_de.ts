<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>QObject</name>
    <message>
        <location filename="../../app/mainwindow.cpp" line="+66"/>
        <source>Panorama images and QuickTime VR movies (%1);;All files (*)</source>
        <translation>Panoramabilder und QuickTime-VR-Filme (%1);;Alle Dateien (*)</translation>
    </message>
</context>
<context>
    <name>hl::GoToPositionDialog</name>
    <message>
        <location filename="../../app/goto_position_dialog.cpp" line="+13"/>
        <source>Go to position</source>
        <translation>Zu Position springen</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>Yaw:</source>
        <translation>Gierwinkel:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Pitch:</source>
        <translation>Nickwinkel:</translation>
    </message>
</context>
<context>
    <name>hl::MainWindow</name>
    <message>
        <location filename="../../app/mainwindow.cpp" line="+123"/>
        <source>&amp;Open...</source>
        <translation>Ö&amp;ffnen...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Next panorama</source>
        <translation>&amp;Nächstes Panorama</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Previous panorama</source>
        <translation>&amp;Vorheriges Panorama</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>QTVR</source>
        <translation>QTVR</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Drag</source>
        <translation>Ziehen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Settings...</source>
        <translation>&amp;Einstellungen...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Reset orientation</source>
        <translation>Ausrichtung &amp;zurücksetzen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Go to position...</source>
        <translation>Zu Position &amp;springen...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Yaw</source>
        <translation>&amp;Gierwinkel</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Pitch</source>
        <translation>&amp;Nickwinkel</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Yaw, &amp;pitch</source>
        <translation>Gier- &amp;und Nickwinkel</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Cop&amp;y to...</source>
        <translation>&amp;Kopieren nach...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Move to...</source>
        <translation>Verschie&amp;ben nach...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Delete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Show in &amp;folder</source>
        <translation>Im &amp;Ordner anzeigen</translation>
    </message>
    <message>
        <location line="+5"/>
        <location line="+90"/>
        <location line="+151"/>
        <location filename="../../app/mainwindow_file_ops.cpp" line="+297"/>
        <location line="+12"/>
        <location line="+10"/>
        <location line="+12"/>
        <location line="+22"/>
        <source>Halvora</source>
        <translation>Halvora</translation>
    </message>
    <message>
        <location line="-205"/>
        <source>Navigation mode</source>
        <translation>Navigationsmodus</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Copy &amp;position</source>
        <translation>&amp;Position kopieren</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>%1 (%2/%3) - Halvora</source>
        <translation>%1 (%2/%3) - Halvora</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1 - Halvora</source>
        <translation>%1 - Halvora</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Open panorama</source>
        <translation>Panorama öffnen</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>The file &quot;%1&quot; does not exist.</source>
        <translation>Die Datei „%1“ existiert nicht.</translation>
    </message>
    <message>
        <location line="+152"/>
        <source>Could not load &quot;%1&quot;.

%2</source>
        <translation>„%1“ konnte nicht geladen werden.

%2</translation>
    </message>
    <message>
        <location filename="../../app/mainwindow_file_ops.cpp" line="-55"/>
        <source>Delete &quot;%1&quot;?</source>
        <translation>„%1“ löschen?</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The panorama will be moved to the trash.</source>
        <translation>Das Panorama wird in den Papierkorb verschoben.</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Could not move &quot;%1&quot; to the trash.

Delete it permanently?</source>
        <translation>„%1“ konnte nicht in den Papierkorb verschoben werden.

Endgültig löschen?</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Could not delete &quot;%1&quot;.</source>
        <translation>„%1“ konnte nicht gelöscht werden.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Copy panorama</source>
        <translation>Panorama kopieren</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Could not copy &quot;%1&quot; to &quot;%2&quot;.</source>
        <translation>„%1“ konnte nicht nach „%2“ kopiert werden.</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Move panorama</source>
        <translation>Panorama verschieben</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Could not move &quot;%1&quot; to &quot;%2&quot;.</source>
        <translation>„%1“ konnte nicht nach „%2“ verschoben werden.</translation>
    </message>
</context>
<context>
    <name>hl::PanoramaWidget</name>
    <message>
        <location filename="../../view/panorama_widget.cpp" line="+36"/>
        <source>The panorama &quot;%1&quot; is too large to show: %2 × %3 pixels.</source>
        <translation>Das Panorama „%1“ ist zu groß, um angezeigt zu werden: %2 × %3 Pixel.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>The file &quot;%1&quot; could not be read as an image.</source>
        <translation>Die Datei „%1“ konnte nicht als Bild gelesen werden.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The QuickTime VR data in &quot;%1&quot; is damaged or incomplete.</source>
        <translation>Die QuickTime-VR-Daten in „%1“ sind beschädigt oder unvollständig.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Cylindrical QuickTime VR panoramas are not supported.</source>
        <translation>Zylindrische QuickTime-VR-Panoramen werden nicht unterstützt.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>QuickTime VR object movies are not supported.</source>
        <translation>QuickTime-VR-Objektfilme werden nicht unterstützt.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>This QuickTime VR panorama uses an image format that is not supported.</source>
        <translation>Dieses QuickTime-VR-Panorama verwendet ein nicht unterstütztes Bildformat.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>This QuickTime VR file uses an unsupported compressed header.</source>
        <translation>Diese QuickTime-VR-Datei verwendet einen nicht unterstützten komprimierten Header.</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>This view needs OpenGL 3.3, which this system does not offer.</source>
        <translation>Diese Ansicht benötigt OpenGL 3.3, das auf diesem System nicht verfügbar ist.</translation>
    </message>
    <message>
        <location line="+19"/>
        <location line="+293"/>
        <source>Click here to open a panorama...</source>
        <translation>Hier klicken, um ein Panorama zu öffnen...</translation>
    </message>
    <message>
        <location line="-107"/>
        <source>The panorama could not be decoded.</source>
        <translation>Das Panorama konnte nicht dekodiert werden.</translation>
    </message>
</context>
<context>
    <name>hl::SettingsDialog</name>
    <message>
        <location filename="../../app/settings_dialog.cpp" line="+44"/>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Navigation speed multiplier (drag mode):</source>
        <translation>Faktor der Navigationsgeschwindigkeit (Ziehmodus):</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Navigation speed multiplier (QTVR mode):</source>
        <translation>Faktor der Navigationsgeschwindigkeit (QTVR-Modus):</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Inertia:</source>
        <translation>Trägheit:</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Maximum magnification:</source>
        <translation>Maximale Vergrößerung:</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Double-click field of view:</source>
        <translation>Sichtfeld bei Doppelklick:</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Reset orientation when loading a new panorama</source>
        <translation>Ausrichtung beim Laden eines neuen Panoramas zurücksetzen</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Default yaw:</source>
        <translation>Standard-Gierwinkel:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Default pitch:</source>
        <translation>Standard-Nickwinkel:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Default field of view:</source>
        <translation>Standard-Sichtfeld:</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Animate tile loading</source>
        <translation>Laden der Kacheln animieren</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>(Default)</source>
        <translation>(Standard)</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Language:</source>
        <translation>Sprache:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Other</source>
        <translation>Sonstiges</translation>
    </message>
</context>
<context>
    <name>hl::TileLoader</name>
    <message>
        <location filename="../../sources/tile_loader.cpp" line="+207"/>
        <source>Cannot read image dimensions.</source>
        <translation>Die Bildabmessungen können nicht gelesen werden.</translation>
    </message>
    <message>
        <location line="+28"/>
        <location line="+44"/>
        <source>The image could not be decoded.</source>
        <translation>Das Bild konnte nicht dekodiert werden.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 of %2 tiles could not be decoded.</source>
        <translation>%1 von %2 Kacheln konnten nicht dekodiert werden.</translation>
    </message>
</context>
</TS>
