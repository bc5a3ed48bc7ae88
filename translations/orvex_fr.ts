<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>AudioLanguageMenu</name>
    <message>
        <source>Track %1</source>
        <translation>Piste %1</translation>
    </message>
    <message>
        <source>Audio language (A)</source>
        <translation>Langue audio (A)</translation>
    </message>
    <message>
        <source>Audio language</source>
        <translation>Langue audio</translation>
    </message>
</context>
<context>
    <name>CaptionsMenu</name>
    <message>
        <source>Service %1</source>
        <translation>Service %1</translation>
    </message>
    <message>
        <source>service %1</source>
        <translation>service %1</translation>
    </message>
    <message>
        <source>Caption track</source>
        <translation>Piste de sous-titres</translation>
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
        <translation>Lecteur vidéo multicast</translation>
    </message>
    <message>
        <source>Watch live video delivered by IP multicast</source>
        <translation>Regarder de la vidéo en direct diffusée par multicast IP</translation>
    </message>
    <message>
        <source>multicast;stream;webinar;video;</source>
        <translation>multicast;flux;webinaire;vidéo;</translation>
    </message>
    <message>
        <source>Orvex joins a multicast group, receives a live RTP stream and shows its picture in a window with a toolbar for sound, captions and questions and answers, web panels beside the picture and a statistics popup. It plays VP8 video with forward error correction and Opus audio, or an MPEG transport stream with H.264 and AAC, and fails over between stream endpoints.</source>
        <translation>Orvex rejoint un groupe multicast, reçoit un flux RTP en direct et affiche son image dans une fenêtre dotée d’une barre d’outils pour le son, les sous-titres et les questions-réponses, de panneaux web à côté de l’image et d’une fenêtre de statistiques. Il lit de la vidéo VP8 avec correction d’erreurs directe et du son Opus, ou un flux de transport MPEG avec H.264 et AAC, et bascule d’un point de diffusion à l’autre en cas de panne.</translation>
    </message>
    <message>
        <source>A web page starts the viewer through an orvex: link; a second link hands its stream to the viewer that runs already.</source>
        <translation>Une page web démarre le lecteur par un lien orvex: ; un second lien transmet son flux au lecteur déjà ouvert.</translation>
    </message>
    <message>
        <source>A live stream in the window, with the %1 toolbar</source>
        <translation>Un flux en direct dans la fenêtre, avec la barre d’outils %1</translation>
    </message>
</context>
<context>
    <name>HealthMark</name>
    <message>
        <source>Network: %1</source>
        <translation>Réseau : %1</translation>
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
        <translation>impossible de lire %1 : %2</translation>
    </message>
</context>
<context>
    <name>QuitButton</name>
    <message>
        <source>Leave</source>
        <translation>Quitter</translation>
    </message>
</context>
<context>
    <name>StatisticsPopup</name>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Copy diagnostics</source>
        <translation>Copier le diagnostic</translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation>Statistiques</translation>
    </message>
    <message>
        <source>Network: %1</source>
        <translation>Réseau : %1</translation>
    </message>
    <message>
        <source>Build</source>
        <translation>Compilation</translation>
    </message>
</context>
<context>
    <name>Status</name>
    <message>
        <source>This link names no stream</source>
        <translation>Ce lien ne désigne aucun flux</translation>
    </message>
    <message>
        <source>Connecting to %1…</source>
        <translation>Connexion à %1…</translation>
    </message>
    <message>
        <source>Cannot receive %1: %2</source>
        <translation>Impossible de recevoir %1 : %2</translation>
    </message>
    <message>
        <source>No signal from %1</source>
        <translation>Aucun signal de %1</translation>
    </message>
    <message>
        <source>No signal from %1 — retrying</source>
        <translation>Aucun signal de %1 — nouvel essai</translation>
    </message>
    <message>
        <source>No signal from %1 — trying %2 (%3 of %4)</source>
        <translation>Aucun signal de %1 — essai de %2 (%3 sur %4)</translation>
    </message>
    <message>
        <source>No signal from %1: %2</source>
        <translation>Aucun signal de %1 : %2</translation>
    </message>
    <message>
        <source>No signal from %1: %2 — retrying</source>
        <translation>Aucun signal de %1 : %2 — nouvel essai</translation>
    </message>
    <message>
        <source>No signal from %1: %2 — trying %3 (%4 of %5)</source>
        <translation>Aucun signal de %1 : %2 — essai de %3 (%4 sur %5)</translation>
    </message>
    <message>
        <source>Fell back to unicast %1 (fallback %2)</source>
        <translation>Repli sur l’unicast %1 (repli %2)</translation>
    </message>
    <message>
        <source>Multicast is back on %1 (return %2)</source>
        <translation>Le multicast est revenu sur %1 (retour %2)</translation>
    </message>
    <message>
        <source>no network route for multicast on this machine</source>
        <translation>aucune route réseau pour le multicast sur cette machine</translation>
    </message>
    <message>
        <source>interface %1 does not exist</source>
        <translation>l’interface %1 n’existe pas</translation>
    </message>
    <message>
        <source>interface %1 has no address</source>
        <translation>l’interface %1 n’a pas d’adresse</translation>
    </message>
    <message>
        <source>the group %1 is not joined on %2</source>
        <translation>le groupe %1 n’est pas rejoint sur %2</translation>
    </message>
    <message>
        <source>packets reach %1 but the system drops them (reverse-path filter)</source>
        <translation>des paquets atteignent %1 mais le système les rejette (filtre de chemin inverse)</translation>
    </message>
    <message>
        <source>packets reach %1 but the system drops them (a firewall rule)</source>
        <translation>des paquets atteignent %1 mais le système les rejette (une règle de pare-feu)</translation>
    </message>
    <message>
        <source>no packets (the sender may be silent)</source>
        <translation>aucun paquet (l’émetteur est peut-être muet)</translation>
    </message>
    <message>
        <source>Path %1 of %2: packets from another sender ignored</source>
        <translation>Chemin %1 de %2 : paquets d’un autre émetteur ignorés</translation>
    </message>
    <message>
        <source>Cannot decrypt the stream from %1: %2</source>
        <translation>Impossible de déchiffrer le flux de %1 : %2</translation>
    </message>
    <message>
        <source>interface %1 is switched off</source>
        <translation>l’interface %1 est désactivée</translation>
    </message>
    <message>
        <source>interface %1 is down (no link: its cable or the far end)</source>
        <translation>l’interface %1 est hors service (pas de liaison : son câble ou l’autre extrémité)</translation>
    </message>
    <message>
        <source>no packets since %1 (the sender stopped or the network stopped forwarding)</source>
        <translation>aucun paquet depuis %1 (l’émetteur s’est arrêté ou le réseau ne transmet plus)</translation>
    </message>
    <message>
        <source>joined on %1 at %2, no packet of this group has reached the interface</source>
        <translation>rejoint sur %1 à %2, aucun paquet de ce groupe n’a atteint l’interface</translation>
    </message>
    <message>
        <source>%1: %2; %3: %4</source>
        <translation>%1 : %2 ; %3 : %4</translation>
    </message>
    <message>
        <source>cannot join %1: %2</source>
        <translation>impossible de rejoindre %1 : %2</translation>
    </message>
    <message>
        <source>the system has no interface for the group (no route for it, or no such interface)</source>
        <translation>le système n’a pas d’interface pour le groupe (pas de route, ou pas d’interface de ce nom)</translation>
    </message>
    <message>
        <source>the system has joined as many groups as it allows</source>
        <translation>le système a rejoint autant de groupes qu’il en permet</translation>
    </message>
    <message>
        <source>the system does not allow this program to join it</source>
        <translation>le système n’autorise pas ce programme à le rejoindre</translation>
    </message>
    <message>
        <source>the system refused the join</source>
        <translation>le système a refusé l’adhésion</translation>
    </message>
    <message>
        <source>cannot join %1 from %2: %3</source>
        <translation>impossible de rejoindre %1 depuis %2 : %3</translation>
    </message>
    <message>
        <source>its pipeline cannot be built</source>
        <translation>son pipeline ne peut pas être construit</translation>
    </message>
    <message>
        <source>the stream cannot be started</source>
        <translation>le flux ne peut pas démarrer</translation>
    </message>
    <message>
        <source>the stream ended</source>
        <translation>le flux s’est terminé</translation>
    </message>
    <message>
        <source>no progress for 20 s</source>
        <translation>aucune progression depuis 20 s</translation>
    </message>
    <message>
        <source>this window shows video without OpenGL, which the web player needs</source>
        <translation>cette fenêtre affiche la vidéo sans OpenGL, dont le lecteur web a besoin</translation>
    </message>
    <message>
        <source>Behind live %1</source>
        <translation>%1 de retard sur le direct</translation>
    </message>
    <message>
        <source>The disk is nearly full: the stream is not kept for rewinding</source>
        <translation>Le disque est presque plein : le flux n’est pas gardé pour revenir en arrière</translation>
    </message>
</context>
<context>
    <name>TimeShiftControl</name>
    <message>
        <source>Play (Space)</source>
        <translation>Lecture (Espace)</translation>
    </message>
    <message>
        <source>Pause (Space)</source>
        <translation>Pause (Espace)</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Lecture</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Back to live (End)</source>
        <translation>Retour au direct (Fin)</translation>
    </message>
    <message>
        <source>LIVE</source>
        <translation>DIRECT</translation>
    </message>
</context>
<context>
    <name>Toolbar</name>
    <message>
        <source>Captions</source>
        <translation>Sous-titres</translation>
    </message>
    <message>
        <source>Questions and answers</source>
        <translation>Questions et réponses</translation>
    </message>
    <message>
        <source>Player controls</source>
        <translation>Commandes de lecture</translation>
    </message>
</context>
<context>
    <name>VideoArea</name>
    <message>
        <source>Video</source>
        <translation>Vidéo</translation>
    </message>
    <message>
        <source>Double-click for full screen</source>
        <translation>Double-clic pour le plein écran</translation>
    </message>
</context>
<context>
    <name>VolumeControl</name>
    <message>
        <source>Unmute (M)</source>
        <translation>Rétablir le son (M)</translation>
    </message>
    <message>
        <source>Mute (M)</source>
        <translation>Couper le son (M)</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Muet</translation>
    </message>
    <message>
        <source>The sound is off</source>
        <translation>Le son est coupé</translation>
    </message>
    <message>
        <source>The sound is on</source>
        <translation>Le son est activé</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 sur %2</translation>
    </message>
</context>
<context>
    <name>health</name>
    <message>
        <source>%1% of the packets lost in the last minute</source>
        <translation>%1 % des paquets perdus dans la dernière minute</translation>
    </message>
    <message>
        <source>No picture yet</source>
        <translation>Pas encore d’image</translation>
    </message>
    <message>
        <source>Multicast is silent: a unicast stream stands in</source>
        <translation>Le multicast est muet : un flux unicast le remplace</translation>
    </message>
    <message>
        <source>Path %1 silent for %2 s</source>
        <translation>Chemin %1 muet depuis %2 s</translation>
    </message>
    <message>
        <source>The network delivers the stream without trouble</source>
        <translation>Le réseau achemine le flux sans problème</translation>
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
        <translation>Sous-titres</translation>
    </message>
    <message>
        <source>Questions and answers</source>
        <translation>Questions et réponses</translation>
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
        <translation>L’application Orvex Multicast ne peut pas fonctionner dans une session à distance.</translation>
    </message>
</context>
<context>
    <name>skins</name>
    <message>
        <source>End</source>
        <translation>Terminer</translation>
    </message>
    <message>
        <source>Leave</source>
        <translation>Quitter</translation>
    </message>
</context>
<context>
    <name>statistics</name>
    <message>
        <source>Latency</source>
        <translation>Latence</translation>
    </message>
    <message>
        <source>%1 ms</source>
        <translation>%1 ms</translation>
    </message>
    <message>
        <source>Bitrate</source>
        <translation>Débit</translation>
    </message>
    <message>
        <source>Received</source>
        <translation>Reçus</translation>
    </message>
    <message>
        <source>%1 packets</source>
        <translation>%1 paquets</translation>
    </message>
    <message>
        <source>Lost</source>
        <translation>Perdus</translation>
    </message>
    <message>
        <source>FEC recovered</source>
        <translation>Récupérés (FEC)</translation>
    </message>
    <message>
        <source>Not recovered</source>
        <translation>Non récupérés</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>Frame rate</source>
        <translation>Fréquence d’images</translation>
    </message>
    <message>
        <source>Endpoint</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 sur %2</translation>
    </message>
    <message>
        <source>Decoder</source>
        <translation>Décodeur</translation>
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
        <translation>Flux</translation>
    </message>
    <message>
        <source>Colour conversion</source>
        <translation>Conversion des couleurs</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>Path %1</source>
        <translation>Chemin %1</translation>
    </message>
    <message>
        <source>%1, silent for %2 s</source>
        <translation>%1, muet depuis %2 s</translation>
    </message>
    <message>
        <source>%1, %2 packets from another sender ignored</source>
        <translation>%1, %2 paquets d’un autre émetteur ignorés</translation>
    </message>
    <message>
        <source>Audio track</source>
        <translation>Piste audio</translation>
    </message>
    <message>
        <source>Encryption</source>
        <translation>Chiffrement</translation>
    </message>
    <message>
        <source>Failed authentication</source>
        <translation>Échec d’authentification</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>Encrypted (%1, key %2 of %3)</source>
        <translation>Chiffré (%1, clé %2 sur %3)</translation>
    </message>
    <message>
        <source>Encrypted (no key)</source>
        <translation>Chiffré (aucune clé)</translation>
    </message>
    <message>
        <source>Not encrypted</source>
        <translation>Non chiffré</translation>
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
        <translation>Mode de traçage des paquets</translation>
    </message>
    <message>
        <source>&lt;Waiting for packets&gt;</source>
        <translation>&lt;En attente de paquets&gt;</translation>
    </message>
</context>
</TS>
