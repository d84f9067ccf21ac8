<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name>QObject</name>
    <message>
        <location filename="../../app/mainwindow.cpp" line="+66"/>
        <source>Panorama images and QuickTime VR movies (%1);;All files (*)</source>
        <translation>Immagini panoramiche e filmati QuickTime VR (%1);;Tutti i file (*)</translation>
    </message>
</context>
<context>
    <name>hl::GoToPositionDialog</name>
    <message>
        <location filename="../../app/goto_position_dialog.cpp" line="+13"/>
        <source>Go to position</source>
        <translation>Vai alla posizione</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>Yaw:</source>
        <translation>Imbardata:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Pitch:</source>
        <translation>Beccheggio:</translation>
    </message>
</context>
<context>
    <name>hl::MainWindow</name>
    <message>
        <location filename="../../app/mainwindow.cpp" line="+123"/>
        <source>&amp;Open...</source>
        <translation>&amp;Apri...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Next panorama</source>
        <translation>Panorama &amp;successivo</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Previous panorama</source>
        <translation>Panorama &amp;precedente</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>QTVR</source>
        <translation>QTVR</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Drag</source>
        <translation>Trascinamento</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Settings...</source>
        <translation>I&amp;mpostazioni...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Reset orientation</source>
        <translation>&amp;Ripristina l&apos;orientamento</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Go to position...</source>
        <translation>&amp;Vai alla posizione...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Yaw</source>
        <translation>&amp;Imbardata</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Pitch</source>
        <translation>&amp;Beccheggio</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Yaw, &amp;pitch</source>
        <translation>Imbardata &amp;e beccheggio</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Cop&amp;y to...</source>
        <translation>Cop&amp;ia in...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Move to...</source>
        <translation>Sp&amp;osta in...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Delete</source>
        <translation>&amp;Elimina</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Show in &amp;folder</source>
        <translation>Mostra nella car&amp;tella</translation>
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
        <translation>Modalità di navigazione</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Copy &amp;position</source>
        <translation>&amp;Copia posizione</translation>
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
        <translation>Apri panorama</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>The file &quot;%1&quot; does not exist.</source>
        <translation>Il file «%1» non esiste.</translation>
    </message>
    <message>
        <location line="+152"/>
        <source>Could not load &quot;%1&quot;.

%2</source>
        <translation>Impossibile caricare «%1».

%2</translation>
    </message>
    <message>
        <location filename="../../app/mainwindow_file_ops.cpp" line="-55"/>
        <source>Delete &quot;%1&quot;?</source>
        <translation>Eliminare «%1»?</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The panorama will be moved to the trash.</source>
        <translation>Il panorama verrà spostato nel cestino.</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Could not move &quot;%1&quot; to the trash.

Delete it permanently?</source>
        <translation>Impossibile spostare «%1» nel cestino.

Eliminarlo definitivamente?</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Could not delete &quot;%1&quot;.</source>
        <translation>Impossibile eliminare «%1».</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Copy panorama</source>
        <translation>Copia panorama</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Could not copy &quot;%1&quot; to &quot;%2&quot;.</source>
        <translation>Impossibile copiare «%1» in «%2».</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Move panorama</source>
        <translation>Sposta panorama</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Could not move &quot;%1&quot; to &quot;%2&quot;.</source>
        <translation>Impossibile spostare «%1» in «%2».</translation>
    </message>
</context>
<context>
    <name>hl::PanoramaWidget</name>
    <message>
        <location filename="../../view/panorama_widget.cpp" line="+36"/>
        <source>The panorama &quot;%1&quot; is too large to show: %2 × %3 pixels.</source>
        <translation>Il panorama «%1» è troppo grande per essere visualizzato: %2 × %3 pixel.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>The file &quot;%1&quot; could not be read as an image.</source>
        <translation>Impossibile leggere il file «%1» come immagine.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The QuickTime VR data in &quot;%1&quot; is damaged or incomplete.</source>
        <translation>I dati QuickTime VR in «%1» sono danneggiati o incompleti.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Cylindrical QuickTime VR panoramas are not supported.</source>
        <translation>I panorami QuickTime VR cilindrici non sono supportati.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>QuickTime VR object movies are not supported.</source>
        <translation>I filmati oggetto QuickTime VR non sono supportati.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>This QuickTime VR panorama uses an image format that is not supported.</source>
        <translation>Questo panorama QuickTime VR usa un formato immagine non supportato.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>This QuickTime VR file uses an unsupported compressed header.</source>
        <translation>Questo file QuickTime VR usa un&apos;intestazione compressa non supportata.</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>This view needs OpenGL 3.3, which this system does not offer.</source>
        <translation>Questa vista richiede OpenGL 3.3, che non è disponibile su questo sistema.</translation>
    </message>
    <message>
        <location line="+19"/>
        <location line="+293"/>
        <source>Click here to open a panorama...</source>
        <translation>Fai clic qui per aprire un panorama...</translation>
    </message>
    <message>
        <location line="-107"/>
        <source>The panorama could not be decoded.</source>
        <translation>Impossibile decodificare il panorama.</translation>
    </message>
</context>
<context>
    <name>hl::SettingsDialog</name>
    <message>
        <location filename="../../app/settings_dialog.cpp" line="+44"/>
        <source>Settings</source>
        <translation>Impostazioni</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Navigation speed multiplier (drag mode):</source>
        <translation>Moltiplicatore velocità (trascinamento):</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Navigation speed multiplier (QTVR mode):</source>
        <translation>Moltiplicatore velocità (QTVR):</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Inertia:</source>
        <translation>Inerzia:</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Maximum magnification:</source>
        <translation>Ingrandimento massimo:</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Double-click field of view:</source>
        <translation>Campo visivo con doppio clic:</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Reset orientation when loading a new panorama</source>
        <translation>Ripristina l&apos;orientamento al caricamento di un nuovo panorama</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Default yaw:</source>
        <translation>Imbardata predefinita:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Default pitch:</source>
        <translation>Beccheggio predefinito:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Default field of view:</source>
        <translation>Campo visivo predefinito:</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Animate tile loading</source>
        <translation>Anima il caricamento dei riquadri</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>(Default)</source>
        <translation>(Predefinita)</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Language:</source>
        <translation>Lingua:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>General</source>
        <translation>Generale</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Other</source>
        <translation>Altro</translation>
    </message>
</context>
<context>
    <name>hl::TileLoader</name>
    <message>
        <location filename="../../sources/tile_loader.cpp" line="+207"/>
        <source>Cannot read image dimensions.</source>
        <translation>Impossibile leggere le dimensioni dell&apos;immagine.</translation>
    </message>
    <message>
        <location line="+28"/>
        <location line="+44"/>
        <source>The image could not be decoded.</source>
        <translation>Impossibile decodificare l&apos;immagine.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 of %2 tiles could not be decoded.</source>
        <translation>Impossibile decodificare %1 dei %2 riquadri.</translation>
    </message>
</context>
</TS>
