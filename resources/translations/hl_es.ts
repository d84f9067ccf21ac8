<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>QObject</name>
    <message>
        <location filename="../../app/mainwindow.cpp" line="+66"/>
        <source>Panorama images and QuickTime VR movies (%1);;All files (*)</source>
        <translation>Imágenes panorámicas y películas QuickTime VR (%1);;Todos los archivos (*)</translation>
    </message>
</context>
<context>
    <name>hl::GoToPositionDialog</name>
    <message>
        <location filename="../../app/goto_position_dialog.cpp" line="+13"/>
        <source>Go to position</source>
        <translation>Ir a la posición</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>Yaw:</source>
        <translation>Guiñada:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Pitch:</source>
        <translation>Cabeceo:</translation>
    </message>
</context>
<context>
    <name>hl::MainWindow</name>
    <message>
        <location filename="../../app/mainwindow.cpp" line="+123"/>
        <source>&amp;Open...</source>
        <translation>&amp;Abrir...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Next panorama</source>
        <translation>Panorama &amp;siguiente</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Previous panorama</source>
        <translation>Panorama an&amp;terior</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>QTVR</source>
        <translation>QTVR</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Drag</source>
        <translation>Arrastrar</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Settings...</source>
        <translation>Con&amp;figuración...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Reset orientation</source>
        <translation>&amp;Restablecer la orientación</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Go to position...</source>
        <translation>&amp;Ir a la posición...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Yaw</source>
        <translation>&amp;Guiñada</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Pitch</source>
        <translation>&amp;Cabeceo</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Yaw, &amp;pitch</source>
        <translation>Guiñada &amp;y cabeceo</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Cop&amp;y to...</source>
        <translation>&amp;Copiar a...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Move to...</source>
        <translation>&amp;Mover a...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Delete</source>
        <translation>&amp;Eliminar</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Show in &amp;folder</source>
        <translation>M&amp;ostrar en la carpeta</translation>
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
        <translation>Modo de navegación</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Copy &amp;position</source>
        <translation>Copiar &amp;posición</translation>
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
        <translation>Abrir panorama</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>The file &quot;%1&quot; does not exist.</source>
        <translation>El archivo «%1» no existe.</translation>
    </message>
    <message>
        <location line="+152"/>
        <source>Could not load &quot;%1&quot;.

%2</source>
        <translation>No se pudo cargar «%1».

%2</translation>
    </message>
    <message>
        <location filename="../../app/mainwindow_file_ops.cpp" line="-55"/>
        <source>Delete &quot;%1&quot;?</source>
        <translation>¿Eliminar «%1»?</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The panorama will be moved to the trash.</source>
        <translation>El panorama se moverá a la papelera.</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Could not move &quot;%1&quot; to the trash.

Delete it permanently?</source>
        <translation>No se pudo mover «%1» a la papelera.

¿Eliminarlo definitivamente?</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Could not delete &quot;%1&quot;.</source>
        <translation>No se pudo eliminar «%1».</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Copy panorama</source>
        <translation>Copiar panorama</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Could not copy &quot;%1&quot; to &quot;%2&quot;.</source>
        <translation>No se pudo copiar «%1» a «%2».</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Move panorama</source>
        <translation>Mover panorama</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Could not move &quot;%1&quot; to &quot;%2&quot;.</source>
        <translation>No se pudo mover «%1» a «%2».</translation>
    </message>
</context>
<context>
    <name>hl::PanoramaWidget</name>
    <message>
        <location filename="../../view/panorama_widget.cpp" line="+36"/>
        <source>The panorama &quot;%1&quot; is too large to show: %2 × %3 pixels.</source>
        <translation>El panorama «%1» es demasiado grande para mostrarse: %2 × %3 píxeles.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>The file &quot;%1&quot; could not be read as an image.</source>
        <translation>No se pudo leer el archivo «%1» como imagen.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The QuickTime VR data in &quot;%1&quot; is damaged or incomplete.</source>
        <translation>Los datos QuickTime VR de «%1» están dañados o incompletos.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Cylindrical QuickTime VR panoramas are not supported.</source>
        <translation>No se admiten los panoramas QuickTime VR cilíndricos.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>QuickTime VR object movies are not supported.</source>
        <translation>No se admiten las películas de objetos QuickTime VR.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>This QuickTime VR panorama uses an image format that is not supported.</source>
        <translation>Este panorama QuickTime VR usa un formato de imagen no compatible.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>This QuickTime VR file uses an unsupported compressed header.</source>
        <translation>Este archivo QuickTime VR usa una cabecera comprimida no compatible.</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>This view needs OpenGL 3.3, which this system does not offer.</source>
        <translation>Esta vista requiere OpenGL 3.3, que no está disponible en este sistema.</translation>
    </message>
    <message>
        <location line="+19"/>
        <location line="+293"/>
        <source>Click here to open a panorama...</source>
        <translation>Haga clic aquí para abrir un panorama...</translation>
    </message>
    <message>
        <location line="-107"/>
        <source>The panorama could not be decoded.</source>
        <translation>No se pudo decodificar el panorama.</translation>
    </message>
</context>
<context>
    <name>hl::SettingsDialog</name>
    <message>
        <location filename="../../app/settings_dialog.cpp" line="+44"/>
        <source>Settings</source>
        <translation>Configuración</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Navigation speed multiplier (drag mode):</source>
        <translation>Multiplicador de velocidad de navegación (modo arrastre):</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Navigation speed multiplier (QTVR mode):</source>
        <translation>Multiplicador de velocidad de navegación (modo QTVR):</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Inertia:</source>
        <translation>Inercia:</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Maximum magnification:</source>
        <translation>Ampliación máxima:</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Double-click field of view:</source>
        <translation>Campo de visión con doble clic:</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Reset orientation when loading a new panorama</source>
        <translation>Restablecer la orientación al cargar un panorama nuevo</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Default yaw:</source>
        <translation>Guiñada predeterminada:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Default pitch:</source>
        <translation>Cabeceo predeterminado:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Default field of view:</source>
        <translation>Campo de visión predeterminado:</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Animate tile loading</source>
        <translation>Animar la carga de mosaicos</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>(Default)</source>
        <translation>(Predeterminado)</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Language:</source>
        <translation>Idioma:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>General</source>
        <translation>General</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Other</source>
        <translation>Otros</translation>
    </message>
</context>
<context>
    <name>hl::TileLoader</name>
    <message>
        <location filename="../../sources/tile_loader.cpp" line="+207"/>
        <source>Cannot read image dimensions.</source>
        <translation>No se pueden leer las dimensiones de la imagen.</translation>
    </message>
    <message>
        <location line="+28"/>
        <location line="+44"/>
        <source>The image could not be decoded.</source>
        <translation>No se pudo decodificar la imagen.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 of %2 tiles could not be decoded.</source>
        <translation>Error al decodificar %1 de los %2 mosaicos.</translation>
    </message>
</context>
</TS>
