<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>QObject</name>
    <message>
        <location filename="../../app/mainwindow.cpp" line="+66"/>
        <source>Panorama images and QuickTime VR movies (%1);;All files (*)</source>
        <translation>Images panoramiques et films QuickTime VR (%1);;Tous les fichiers (*)</translation>
    </message>
</context>
<context>
    <name>hl::GoToPositionDialog</name>
    <message>
        <location filename="../../app/goto_position_dialog.cpp" line="+13"/>
        <source>Go to position</source>
        <translation>Aller à la position</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>Yaw:</source>
        <translation>Lacet&#xa0;:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Pitch:</source>
        <translation>Tangage&#xa0;:</translation>
    </message>
</context>
<context>
    <name>hl::MainWindow</name>
    <message>
        <location filename="../../app/mainwindow.cpp" line="+123"/>
        <source>&amp;Open...</source>
        <translation>&amp;Ouvrir...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Next panorama</source>
        <translation>Panorama &amp;suivant</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Previous panorama</source>
        <translation>Panorama &amp;précédent</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>QTVR</source>
        <translation>QTVR</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Drag</source>
        <translation>Glisser</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Settings...</source>
        <translation>Paramè&amp;tres...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Reset orientation</source>
        <translation>&amp;Réinitialiser l&apos;orientation</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Go to position...</source>
        <translation>&amp;Aller à la position...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Yaw</source>
        <translation>&amp;Lacet</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Pitch</source>
        <translation>&amp;Tangage</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Yaw, &amp;pitch</source>
        <translation>Lacet &amp;et tangage</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Cop&amp;y to...</source>
        <translation>Cop&amp;ier vers...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Move to...</source>
        <translation>&amp;Déplacer vers...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Delete</source>
        <translation>S&amp;upprimer</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Show in &amp;folder</source>
        <translation>A&amp;fficher dans le dossier</translation>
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
        <translation>Mode de navigation</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Copy &amp;position</source>
        <translation>&amp;Copier la position</translation>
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
        <translation>Ouvrir un panorama</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>The file &quot;%1&quot; does not exist.</source>
        <translation>Le fichier «&#xa0;%1&#xa0;» n&apos;existe pas.</translation>
    </message>
    <message>
        <location line="+152"/>
        <source>Could not load &quot;%1&quot;.

%2</source>
        <translation>Impossible de charger «&#xa0;%1&#xa0;».

%2</translation>
    </message>
    <message>
        <location filename="../../app/mainwindow_file_ops.cpp" line="-55"/>
        <source>Delete &quot;%1&quot;?</source>
        <translation>Supprimer «&#xa0;%1&#xa0;»&#xa0;?</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The panorama will be moved to the trash.</source>
        <translation>Le panorama sera déplacé dans la corbeille.</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Could not move &quot;%1&quot; to the trash.

Delete it permanently?</source>
        <translation>Impossible de déplacer «&#xa0;%1&#xa0;» dans la corbeille.

Le supprimer définitivement&#xa0;?</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Could not delete &quot;%1&quot;.</source>
        <translation>Impossible de supprimer «&#xa0;%1&#xa0;».</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Copy panorama</source>
        <translation>Copier le panorama</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Could not copy &quot;%1&quot; to &quot;%2&quot;.</source>
        <translation>Impossible de copier «&#xa0;%1&#xa0;» vers «&#xa0;%2&#xa0;».</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Move panorama</source>
        <translation>Déplacer le panorama</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Could not move &quot;%1&quot; to &quot;%2&quot;.</source>
        <translation>Impossible de déplacer «&#xa0;%1&#xa0;» vers «&#xa0;%2&#xa0;».</translation>
    </message>
</context>
<context>
    <name>hl::PanoramaWidget</name>
    <message>
        <location filename="../../view/panorama_widget.cpp" line="+36"/>
        <source>The panorama &quot;%1&quot; is too large to show: %2 × %3 pixels.</source>
        <translation>Le panorama «&#xa0;%1&#xa0;» est trop grand pour être affiché&#xa0;: %2 × %3 pixels.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>The file &quot;%1&quot; could not be read as an image.</source>
        <translation>Le fichier «&#xa0;%1&#xa0;» n&apos;a pas pu être lu comme une image.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The QuickTime VR data in &quot;%1&quot; is damaged or incomplete.</source>
        <translation>Les données QuickTime VR de «&#xa0;%1&#xa0;» sont endommagées ou incomplètes.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Cylindrical QuickTime VR panoramas are not supported.</source>
        <translation>Les panoramas QuickTime VR cylindriques ne sont pas pris en charge.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>QuickTime VR object movies are not supported.</source>
        <translation>Les films objets QuickTime VR ne sont pas pris en charge.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>This QuickTime VR panorama uses an image format that is not supported.</source>
        <translation>Ce panorama QuickTime VR utilise un format d&apos;image non pris en charge.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>This QuickTime VR file uses an unsupported compressed header.</source>
        <translation>Ce fichier QuickTime VR utilise un en-tête compressé non pris en charge.</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>This view needs OpenGL 3.3, which this system does not offer.</source>
        <translation>Cette vue nécessite OpenGL 3.3, qui n&apos;est pas disponible sur ce système.</translation>
    </message>
    <message>
        <location line="+19"/>
        <location line="+293"/>
        <source>Click here to open a panorama...</source>
        <translation>Cliquez ici pour ouvrir un panorama...</translation>
    </message>
    <message>
        <location line="-107"/>
        <source>The panorama could not be decoded.</source>
        <translation>Le panorama n&apos;a pas pu être décodé.</translation>
    </message>
</context>
<context>
    <name>hl::SettingsDialog</name>
    <message>
        <location filename="../../app/settings_dialog.cpp" line="+44"/>
        <source>Settings</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Navigation speed multiplier (drag mode):</source>
        <translation>Multiplicateur de vitesse de navigation (mode glisser)&#xa0;:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Navigation speed multiplier (QTVR mode):</source>
        <translation>Multiplicateur de vitesse de navigation (mode QTVR)&#xa0;:</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Inertia:</source>
        <translation>Inertie&#xa0;:</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Maximum magnification:</source>
        <translation>Grossissement maximal&#xa0;:</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Double-click field of view:</source>
        <translation>Champ de vision au double-clic&#xa0;:</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Reset orientation when loading a new panorama</source>
        <translation>Réinitialiser l&apos;orientation au chargement d&apos;un nouveau panorama</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Default yaw:</source>
        <translation>Lacet par défaut&#xa0;:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Default pitch:</source>
        <translation>Tangage par défaut&#xa0;:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Default field of view:</source>
        <translation>Champ de vision par défaut&#xa0;:</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Animate tile loading</source>
        <translation>Animer le chargement des tuiles</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>(Default)</source>
        <translation>(Par défaut)</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Language:</source>
        <translation>Langue&#xa0;:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>General</source>
        <translation>Général</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Other</source>
        <translation>Divers</translation>
    </message>
</context>
<context>
    <name>hl::TileLoader</name>
    <message>
        <location filename="../../sources/tile_loader.cpp" line="+207"/>
        <source>Cannot read image dimensions.</source>
        <translation>Impossible de lire les dimensions de l&apos;image.</translation>
    </message>
    <message>
        <location line="+28"/>
        <location line="+44"/>
        <source>The image could not be decoded.</source>
        <translation>L&apos;image n&apos;a pas pu être décodée.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 of %2 tiles could not be decoded.</source>
        <translation>Échec du décodage de %1 des %2 tuiles.</translation>
    </message>
</context>
</TS>
