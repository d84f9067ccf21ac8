<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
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
        <location line="+2"/>
        <source>Inertia:</source>
        <translation>Inercia:</translation>
    </message>
    <message>
        <location line="+5"/>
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
</TS>
