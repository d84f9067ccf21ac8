<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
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
    <name>hl::SettingsDialog</name>
    <message>
        <location filename="../../app/settings_dialog.cpp" line="+44"/>
        <source>Settings</source>
        <translation>Impostazioni</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Navigation speed multiplier (drag mode):</source>
        <translation>Moltiplicatore della velocità di navigazione (modalità trascinamento):</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Navigation speed multiplier (QTVR mode):</source>
        <translation>Moltiplicatore della velocità di navigazione (modalità QTVR):</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Inertia:</source>
        <translation>Inerzia:</translation>
    </message>
    <message>
        <location line="+5"/>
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
        <translation>Ripristina l'orientamento al caricamento di un nuovo panorama</translation>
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
</TS>
