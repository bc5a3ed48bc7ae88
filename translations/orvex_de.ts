<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>AudioLanguageMenu</name>
    <message>
        <source>Track %1</source>
        <translation>Tonspur %1</translation>
    </message>
    <message>
        <source>Audio language (A)</source>
        <translation>Audiosprache (A)</translation>
    </message>
    <message>
        <source>Audio language</source>
        <translation>Audiosprache</translation>
    </message>
</context>
<context>
    <name>CaptionsMenu</name>
    <message>
        <source>Service %1</source>
        <translation>Dienst %1</translation>
    </message>
    <message>
        <source>service %1</source>
        <translation>Dienst %1</translation>
    </message>
    <message>
        <source>Caption track</source>
        <translation>Untertitelspur</translation>
    </message>
</context>
<context>
    <name>DesktopEntry</name>
    <message>
        <source>Orvex</source>
        <translation>Orvex</translation>
    </message>
    <message>
        <source>Multicast Video Viewer</source>
        <translation>Multicast-Videoplayer</translation>
    </message>
    <message>
        <source>Watch live video delivered by IP multicast</source>
        <translation>Live-Video per IP-Multicast ansehen</translation>
    </message>
    <message>
        <source>multicast;stream;webinar;video;</source>
        <translation>Multicast;Stream;Webinar;Video;</translation>
    </message>
    <message>
        <source>Orvex joins a multicast group, receives a live RTP stream and shows its picture in a window with a toolbar for sound, captions and questions and answers, web panels beside the picture and a statistics popup. It plays VP8 video with forward error correction and Opus audio, or an MPEG transport stream with H.264 and AAC, and fails over between stream endpoints.</source>
        <translation>Orvex tritt einer Multicast-Gruppe bei, empfängt einen RTP-Livestream und zeigt sein Bild in einem Fenster mit einer Werkzeugleiste für Ton, Untertitel sowie Fragen und Antworten, mit Webbereichen neben dem Bild und einem Statistikfenster. Es spielt VP8-Video mit Vorwärtsfehlerkorrektur und Opus-Ton oder einen MPEG-Transportstrom mit H.264 und AAC und wechselt bei Ausfällen zwischen den Stream-Endpunkten.</translation>
    </message>
    <message>
        <source>A web page starts the viewer through an orvex: link; a second link hands its stream to the viewer that runs already.</source>
        <translation>Eine Webseite startet den Player über einen orvex:-Link; ein zweiter Link übergibt seinen Stream dem bereits laufenden Player.</translation>
    </message>
    <message>
        <source>A live stream in the window, with the %1 toolbar</source>
        <translation>Ein Livestream im Fenster, mit der Werkzeugleiste %1</translation>
    </message>
</context>
<context>
    <name>HealthMark</name>
    <message>
        <source>Network: %1</source>
        <translation>Netzwerk: %1</translation>
    </message>
</context>
<context>
    <name>LogoStrip</name>
    <message>
        <source>Logo</source>
        <translation>Logo</translation>
    </message>
</context>
<context>
    <name>NativePlayer</name>
    <message>
        <source>cannot play %1: %2</source>
        <translation>%1 kann nicht abgespielt werden: %2</translation>
    </message>
</context>
<context>
    <name>QuitButton</name>
    <message>
        <source>Leave</source>
        <translation>Verlassen</translation>
    </message>
</context>
<context>
    <name>StatisticsPopup</name>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Copy diagnostics</source>
        <translation>Diagnose kopieren</translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation>Statistik</translation>
    </message>
    <message>
        <source>Network: %1</source>
        <translation>Netzwerk: %1</translation>
    </message>
    <message>
        <source>Build</source>
        <translation>Build</translation>
    </message>
</context>
<context>
    <name>Status</name>
    <message>
        <source>This link names no stream</source>
        <translation>Dieser Link nennt keinen Stream</translation>
    </message>
    <message>
        <source>Connecting to %1…</source>
        <translation>Verbindung mit %1 wird hergestellt…</translation>
    </message>
    <message>
        <source>Cannot receive %1: %2</source>
        <translation>%1 kann nicht empfangen werden: %2</translation>
    </message>
    <message>
        <source>No signal from %1</source>
        <translation>Kein Signal von %1</translation>
    </message>
    <message>
        <source>No signal from %1 — retrying</source>
        <translation>Kein Signal von %1 — neuer Versuch</translation>
    </message>
    <message>
        <source>No signal from %1 — trying %2 (%3 of %4)</source>
        <translation>Kein Signal von %1 — versuche %2 (%3 von %4)</translation>
    </message>
    <message>
        <source>No signal from %1: %2</source>
        <translation>Kein Signal von %1: %2</translation>
    </message>
    <message>
        <source>No signal from %1: %2 — retrying</source>
        <translation>Kein Signal von %1: %2 — neuer Versuch</translation>
    </message>
    <message>
        <source>No signal from %1: %2 — trying %3 (%4 of %5)</source>
        <translation>Kein Signal von %1: %2 — versuche %3 (%4 von %5)</translation>
    </message>
    <message>
        <source>Fell back to unicast %1 (fallback %2)</source>
        <translation>Auf Unicast %1 ausgewichen (Ausweichen %2)</translation>
    </message>
    <message>
        <source>Multicast is back on %1 (return %2)</source>
        <translation>Multicast ist zurück auf %1 (Rückkehr %2)</translation>
    </message>
    <message>
        <source>no network route for multicast on this machine</source>
        <translation>keine Netzwerkroute für Multicast auf diesem Rechner</translation>
    </message>
    <message>
        <source>interface %1 does not exist</source>
        <translation>die Schnittstelle %1 existiert nicht</translation>
    </message>
    <message>
        <source>interface %1 has no address</source>
        <translation>die Schnittstelle %1 hat keine Adresse</translation>
    </message>
    <message>
        <source>the group %1 is not joined on %2</source>
        <translation>der Gruppe %1 ist auf %2 nicht beigetreten</translation>
    </message>
    <message>
        <source>packets reach %1 but the system drops them (reverse-path filter)</source>
        <translation>Pakete erreichen %1, doch das System verwirft sie (Rückwegfilter)</translation>
    </message>
    <message>
        <source>packets reach %1 but the system drops them (a firewall rule)</source>
        <translation>Pakete erreichen %1, doch das System verwirft sie (eine Firewall-Regel)</translation>
    </message>
    <message>
        <source>no packets (the sender may be silent)</source>
        <translation>keine Pakete (der Sender schweigt vielleicht)</translation>
    </message>
    <message>
        <source>Path %1 of %2: packets from another sender ignored</source>
        <translation>Weg %1 von %2: Pakete eines anderen Senders ignoriert</translation>
    </message>
    <message>
        <source>Cannot decrypt the stream from %1: %2</source>
        <translation>Der Datenstrom von %1 kann nicht entschlüsselt werden: %2</translation>
    </message>
    <message>
        <source>interface %1 is switched off</source>
        <translation>die Schnittstelle %1 ist ausgeschaltet</translation>
    </message>
    <message>
        <source>interface %1 is down (no link: its cable or the far end)</source>
        <translation>Schnittstelle %1 ist ohne Verbindung (Kabel oder Gegenstelle)</translation>
    </message>
    <message>
        <source>no packets since %1 (the sender stopped or the network stopped forwarding)</source>
        <translation>keine Pakete seit %1 (der Sender hat aufgehört oder das Netz leitet nicht mehr weiter)</translation>
    </message>
    <message>
        <source>joined on %1 at %2, no packet of this group has reached the interface</source>
        <translation>auf %1 um %2 beigetreten, kein Paket dieser Gruppe hat die Schnittstelle erreicht</translation>
    </message>
    <message>
        <source>%1: %2; %3: %4</source>
        <translation>%1: %2; %3: %4</translation>
    </message>
    <message>
        <source>cannot join %1: %2</source>
        <translation>%1 kann nicht beigetreten werden: %2</translation>
    </message>
    <message>
        <source>the system has no interface for the group (no route for it, or no such interface)</source>
        <translation>das System hat keine Schnittstelle für die Gruppe (keine Route dafür oder keine solche Schnittstelle)</translation>
    </message>
    <message>
        <source>the system has joined as many groups as it allows</source>
        <translation>das System ist so vielen Gruppen beigetreten, wie es zulässt</translation>
    </message>
    <message>
        <source>the system does not allow this program to join it</source>
        <translation>das System erlaubt diesem Programm den Beitritt nicht</translation>
    </message>
    <message>
        <source>the system refused the join</source>
        <translation>das System hat den Beitritt abgelehnt</translation>
    </message>
    <message>
        <source>cannot join %1 from %2: %3</source>
        <translation>%1 von %2 kann nicht beigetreten werden: %3</translation>
    </message>
    <message>
        <source>its pipeline cannot be built</source>
        <translation>seine Pipeline kann nicht aufgebaut werden</translation>
    </message>
    <message>
        <source>the stream cannot be started</source>
        <translation>der Stream kann nicht gestartet werden</translation>
    </message>
    <message>
        <source>the stream ended</source>
        <translation>der Stream ist zu Ende</translation>
    </message>
    <message>
        <source>no progress for 20 s</source>
        <translation>seit 20 s kein Fortschritt</translation>
    </message>
    <message>
        <source>this window shows video without OpenGL, which the web player needs</source>
        <translation>dieses Fenster zeigt Video ohne OpenGL, das der Web-Player braucht</translation>
    </message>
    <message>
        <source>Behind live %1</source>
        <translation>%1 hinter live</translation>
    </message>
    <message>
        <source>The disk is nearly full: the stream is not kept for rewinding</source>
        <translation>Die Festplatte ist fast voll: der Stream wird nicht zum Zurückspulen aufbewahrt</translation>
    </message>
</context>
<context>
    <name>TimeShiftControl</name>
    <message>
        <source>Play (Space)</source>
        <translation>Abspielen (Leertaste)</translation>
    </message>
    <message>
        <source>Pause (Space)</source>
        <translation>Pause (Leertaste)</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Abspielen</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Back to live (End)</source>
        <translation>Zurück zu live (Ende)</translation>
    </message>
    <message>
        <source>LIVE</source>
        <translation>LIVE</translation>
    </message>
</context>
<context>
    <name>Toolbar</name>
    <message>
        <source>Captions</source>
        <translation>Untertitel</translation>
    </message>
    <message>
        <source>Questions and answers</source>
        <translation>Fragen und Antworten</translation>
    </message>
    <message>
        <source>Player controls</source>
        <translation>Wiedergabesteuerung</translation>
    </message>
</context>
<context>
    <name>VideoArea</name>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Double-click for full screen</source>
        <translation>Doppelklick für Vollbild</translation>
    </message>
</context>
<context>
    <name>VolumeControl</name>
    <message>
        <source>Unmute (M)</source>
        <translation>Ton an (M)</translation>
    </message>
    <message>
        <source>Mute (M)</source>
        <translation>Stumm (M)</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Stumm</translation>
    </message>
    <message>
        <source>The sound is off</source>
        <translation>Der Ton ist aus</translation>
    </message>
    <message>
        <source>The sound is on</source>
        <translation>Der Ton ist an</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Lautstärke</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 von %2</translation>
    </message>
</context>
<context>
    <name>health</name>
    <message>
        <source>%1% of the packets lost in the last minute</source>
        <translation>%1 % der Pakete in der letzten Minute verloren</translation>
    </message>
    <message>
        <source>No picture yet</source>
        <translation>Noch kein Bild</translation>
    </message>
    <message>
        <source>Multicast is silent: a unicast stream stands in</source>
        <translation>Multicast schweigt: ein Unicast-Strom springt ein</translation>
    </message>
    <message>
        <source>Path %1 silent for %2 s</source>
        <translation>Pfad %1 seit %2 s stumm</translation>
    </message>
    <message>
        <source>The network delivers the stream without trouble</source>
        <translation>Das Netzwerk liefert den Strom ohne Störung</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Orvex</source>
        <translation>Orvex</translation>
    </message>
    <message>
        <source>Captions</source>
        <translation>Untertitel</translation>
    </message>
    <message>
        <source>Questions and answers</source>
        <translation>Fragen und Antworten</translation>
    </message>
</context>
<context>
    <name>remote_warning</name>
    <message>
        <source>Orvex</source>
        <translation>Orvex</translation>
    </message>
    <message>
        <source>The Orvex Multicast App cannot run under remote sessions.</source>
        <translation>Die Orvex Multicast App kann nicht in Remote-Sitzungen laufen.</translation>
    </message>
</context>
<context>
    <name>skins</name>
    <message>
        <source>End</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Leave</source>
        <translation>Verlassen</translation>
    </message>
</context>
<context>
    <name>statistics</name>
    <message>
        <source>Latency</source>
        <translation>Latenz</translation>
    </message>
    <message>
        <source>%1 ms</source>
        <translation>%1 ms</translation>
    </message>
    <message>
        <source>Bitrate</source>
        <translation>Bitrate</translation>
    </message>
    <message>
        <source>Received</source>
        <translation>Empfangen</translation>
    </message>
    <message>
        <source>%1 packets</source>
        <translation>%1 Pakete</translation>
    </message>
    <message>
        <source>Lost</source>
        <translation>Verloren</translation>
    </message>
    <message>
        <source>FEC recovered</source>
        <translation>Per FEC repariert</translation>
    </message>
    <message>
        <source>Not recovered</source>
        <translation>Nicht repariert</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Bild</translation>
    </message>
    <message>
        <source>Frame rate</source>
        <translation>Bildrate</translation>
    </message>
    <message>
        <source>Endpoint</source>
        <translation>Quelle</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 von %2</translation>
    </message>
    <message>
        <source>Decoder</source>
        <translation>Decoder</translation>
    </message>
    <message>
        <source>Unicast (%1)</source>
        <translation>Unicast (%1)</translation>
    </message>
    <message>
        <source>Multicast (%1)</source>
        <translation>Multicast (%1)</translation>
    </message>
    <message>
        <source>Stream</source>
        <translation>Stream</translation>
    </message>
    <message>
        <source>Colour conversion</source>
        <translation>Farbumwandlung</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Sender</translation>
    </message>
    <message>
        <source>Path %1</source>
        <translation>Weg %1</translation>
    </message>
    <message>
        <source>%1, silent for %2 s</source>
        <translation>%1, seit %2 s still</translation>
    </message>
    <message>
        <source>%1, %2 packets from another sender ignored</source>
        <translation>%1, %2 Pakete eines anderen Senders ignoriert</translation>
    </message>
    <message>
        <source>Audio track</source>
        <translation>Tonspur</translation>
    </message>
    <message>
        <source>Encryption</source>
        <translation>Verschlüsselung</translation>
    </message>
    <message>
        <source>Failed authentication</source>
        <translation>Authentifizierung fehlgeschlagen</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>Encrypted (%1, key %2 of %3)</source>
        <translation>Verschlüsselt (%1, Schlüssel %2 von %3)</translation>
    </message>
    <message>
        <source>Encrypted (no key)</source>
        <translation>Verschlüsselt (kein Schlüssel)</translation>
    </message>
    <message>
        <source>Not encrypted</source>
        <translation>Nicht verschlüsselt</translation>
    </message>
</context>
<context>
    <name>trace</name>
    <message>
        <source>Orvex</source>
        <translation>Orvex</translation>
    </message>
    <message>
        <source>Packet Tracer Mode</source>
        <translation>Paketverfolgung</translation>
    </message>
    <message>
        <source>&lt;Waiting for packets&gt;</source>
        <translation>&lt;Warte auf Pakete&gt;</translation>
    </message>
</context>
</TS>
