<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>AudioLanguageMenu</name>
    <message>
        <source>Track %1</source>
        <translation>Pista %1</translation>
    </message>
    <message>
        <source>Audio language (A)</source>
        <translation>Idioma del audio (A)</translation>
    </message>
    <message>
        <source>Audio language</source>
        <translation>Idioma del audio</translation>
    </message>
</context>
<context>
    <name>CaptionsMenu</name>
    <message>
        <source>Service %1</source>
        <translation>Servicio %1</translation>
    </message>
    <message>
        <source>service %1</source>
        <translation>servicio %1</translation>
    </message>
    <message>
        <source>Caption track</source>
        <translation>Pista de subtítulos</translation>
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
        <translation>Reproductor de vídeo multicast</translation>
    </message>
    <message>
        <source>Watch live video delivered by IP multicast</source>
        <translation>Ver vídeo en directo transmitido por multicast IP</translation>
    </message>
    <message>
        <source>multicast;stream;webinar;video;</source>
        <translation>multicast;transmisión;seminario web;vídeo;</translation>
    </message>
    <message>
        <source>Orvex joins a multicast group, receives a live RTP stream and shows its picture in a window with a toolbar for sound, captions and questions and answers, web panels beside the picture and a statistics popup. It plays VP8 video with forward error correction and Opus audio, or an MPEG transport stream with H.264 and AAC, and fails over between stream endpoints.</source>
        <translation>Orvex se une a un grupo multicast, recibe una transmisión RTP en directo y muestra su imagen en una ventana con una barra de herramientas para el sonido, los subtítulos y las preguntas y respuestas, paneles web junto a la imagen y una ventana de estadísticas. Reproduce vídeo VP8 con corrección de errores hacia adelante y sonido Opus, o un flujo de transporte MPEG con H.264 y AAC, y cambia entre los puntos de emisión cuando uno falla.</translation>
    </message>
    <message>
        <source>A web page starts the viewer through an orvex: link; a second link hands its stream to the viewer that runs already.</source>
        <translation>Una página web inicia el reproductor mediante un enlace orvex:; un segundo enlace entrega su transmisión al reproductor que ya está abierto.</translation>
    </message>
    <message>
        <source>A live stream in the window, with the %1 toolbar</source>
        <translation>Una transmisión en directo en la ventana, con la barra de herramientas %1</translation>
    </message>
</context>
<context>
    <name>HealthMark</name>
    <message>
        <source>Network: %1</source>
        <translation>Red: %1</translation>
    </message>
</context>
<context>
    <name>LogoStrip</name>
    <message>
        <source>Logo</source>
        <translation>Logotipo</translation>
    </message>
</context>
<context>
    <name>NativePlayer</name>
    <message>
        <source>cannot play %1: %2</source>
        <translation>no se puede reproducir %1: %2</translation>
    </message>
</context>
<context>
    <name>QuitButton</name>
    <message>
        <source>Leave</source>
        <translation>Salir</translation>
    </message>
</context>
<context>
    <name>StatisticsPopup</name>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Versión</translation>
    </message>
    <message>
        <source>Copy diagnostics</source>
        <translation>Copiar diagnóstico</translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation>Estadísticas</translation>
    </message>
    <message>
        <source>Network: %1</source>
        <translation>Red: %1</translation>
    </message>
    <message>
        <source>Build</source>
        <translation>Compilación</translation>
    </message>
</context>
<context>
    <name>Status</name>
    <message>
        <source>This link names no stream</source>
        <translation>Este enlace no indica ninguna emisión</translation>
    </message>
    <message>
        <source>Connecting to %1…</source>
        <translation>Conectando con %1…</translation>
    </message>
    <message>
        <source>Cannot receive %1: %2</source>
        <translation>No se puede recibir %1: %2</translation>
    </message>
    <message>
        <source>No signal from %1</source>
        <translation>Sin señal de %1</translation>
    </message>
    <message>
        <source>No signal from %1 — retrying</source>
        <translation>Sin señal de %1 — reintentando</translation>
    </message>
    <message>
        <source>No signal from %1 — trying %2 (%3 of %4)</source>
        <translation>Sin señal de %1 — probando %2 (%3 de %4)</translation>
    </message>
    <message>
        <source>No signal from %1: %2</source>
        <translation>Sin señal de %1: %2</translation>
    </message>
    <message>
        <source>No signal from %1: %2 — retrying</source>
        <translation>Sin señal de %1: %2 — reintentando</translation>
    </message>
    <message>
        <source>No signal from %1: %2 — trying %3 (%4 of %5)</source>
        <translation>Sin señal de %1: %2 — probando %3 (%4 de %5)</translation>
    </message>
    <message>
        <source>Fell back to unicast %1 (fallback %2)</source>
        <translation>Se pasó a unicast %1 (respaldo %2)</translation>
    </message>
    <message>
        <source>Multicast is back on %1 (return %2)</source>
        <translation>El multicast ha vuelto en %1 (regreso %2)</translation>
    </message>
    <message>
        <source>no network route for multicast on this machine</source>
        <translation>ninguna ruta de red para multidifusión en este equipo</translation>
    </message>
    <message>
        <source>interface %1 does not exist</source>
        <translation>la interfaz %1 no existe</translation>
    </message>
    <message>
        <source>interface %1 has no address</source>
        <translation>la interfaz %1 no tiene dirección</translation>
    </message>
    <message>
        <source>the group %1 is not joined on %2</source>
        <translation>el grupo %1 no está unido en %2</translation>
    </message>
    <message>
        <source>packets reach %1 but the system drops them (reverse-path filter)</source>
        <translation>los paquetes llegan a %1 pero el sistema los descarta (filtro de ruta inversa)</translation>
    </message>
    <message>
        <source>packets reach %1 but the system drops them (a firewall rule)</source>
        <translation>los paquetes llegan a %1 pero el sistema los descarta (una regla del cortafuegos)</translation>
    </message>
    <message>
        <source>no packets (the sender may be silent)</source>
        <translation>ningún paquete (puede que el emisor esté en silencio)</translation>
    </message>
    <message>
        <source>Path %1 of %2: packets from another sender ignored</source>
        <translation>Ruta %1 de %2: paquetes de otro emisor ignorados</translation>
    </message>
    <message>
        <source>Cannot decrypt the stream from %1: %2</source>
        <translation>No se puede descifrar la transmisión de %1: %2</translation>
    </message>
    <message>
        <source>interface %1 is switched off</source>
        <translation>la interfaz %1 está desactivada</translation>
    </message>
    <message>
        <source>interface %1 is down (no link: its cable or the far end)</source>
        <translation>la interfaz %1 está caída (sin enlace: su cable o el otro extremo)</translation>
    </message>
    <message>
        <source>no packets since %1 (the sender stopped or the network stopped forwarding)</source>
        <translation>ningún paquete desde las %1 (el emisor se detuvo o la red dejó de reenviar)</translation>
    </message>
    <message>
        <source>joined on %1 at %2, no packet of this group has reached the interface</source>
        <translation>unido en %1 a las %2, ningún paquete de este grupo ha llegado a la interfaz</translation>
    </message>
    <message>
        <source>%1: %2; %3: %4</source>
        <translation>%1: %2; %3: %4</translation>
    </message>
    <message>
        <source>cannot join %1: %2</source>
        <translation>no se puede unir a %1: %2</translation>
    </message>
    <message>
        <source>the system has no interface for the group (no route for it, or no such interface)</source>
        <translation>el sistema no tiene interfaz para el grupo (no hay ruta o no existe esa interfaz)</translation>
    </message>
    <message>
        <source>the system has joined as many groups as it allows</source>
        <translation>el sistema se ha unido a tantos grupos como permite</translation>
    </message>
    <message>
        <source>the system does not allow this program to join it</source>
        <translation>el sistema no permite a este programa unirse</translation>
    </message>
    <message>
        <source>the system refused the join</source>
        <translation>el sistema rechazó la unión</translation>
    </message>
    <message>
        <source>cannot join %1 from %2: %3</source>
        <translation>no se puede unir a %1 desde %2: %3</translation>
    </message>
    <message>
        <source>its pipeline cannot be built</source>
        <translation>su canalización no se puede construir</translation>
    </message>
    <message>
        <source>the stream cannot be started</source>
        <translation>la transmisión no se puede iniciar</translation>
    </message>
    <message>
        <source>the stream ended</source>
        <translation>la transmisión ha terminado</translation>
    </message>
    <message>
        <source>no progress for 20 s</source>
        <translation>sin avance durante 20 s</translation>
    </message>
    <message>
        <source>this window shows video without OpenGL, which the web player needs</source>
        <translation>esta ventana muestra el vídeo sin OpenGL, que el reproductor web necesita</translation>
    </message>
    <message>
        <source>Behind live %1</source>
        <translation>%1 por detrás del directo</translation>
    </message>
    <message>
        <source>The disk is nearly full: the stream is not kept for rewinding</source>
        <translation>El disco está casi lleno: la emisión no se guarda para rebobinar</translation>
    </message>
</context>
<context>
    <name>TimeShiftControl</name>
    <message>
        <source>Play (Space)</source>
        <translation>Reproducir (Espacio)</translation>
    </message>
    <message>
        <source>Pause (Space)</source>
        <translation>Pausa (Espacio)</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Reproducir</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pausa</translation>
    </message>
    <message>
        <source>Back to live (End)</source>
        <translation>Volver al directo (Fin)</translation>
    </message>
    <message>
        <source>LIVE</source>
        <translation>EN DIRECTO</translation>
    </message>
</context>
<context>
    <name>Toolbar</name>
    <message>
        <source>Captions</source>
        <translation>Subtítulos</translation>
    </message>
    <message>
        <source>Questions and answers</source>
        <translation>Preguntas y respuestas</translation>
    </message>
    <message>
        <source>Player controls</source>
        <translation>Controles de reproducción</translation>
    </message>
</context>
<context>
    <name>VideoArea</name>
    <message>
        <source>Video</source>
        <translation>Vídeo</translation>
    </message>
    <message>
        <source>Double-click for full screen</source>
        <translation>Doble clic para pantalla completa</translation>
    </message>
</context>
<context>
    <name>VolumeControl</name>
    <message>
        <source>Unmute (M)</source>
        <translation>Activar sonido (M)</translation>
    </message>
    <message>
        <source>Mute (M)</source>
        <translation>Silenciar (M)</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Silenciar</translation>
    </message>
    <message>
        <source>The sound is off</source>
        <translation>El sonido está desactivado</translation>
    </message>
    <message>
        <source>The sound is on</source>
        <translation>El sonido está activado</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volumen</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 de %2</translation>
    </message>
</context>
<context>
    <name>health</name>
    <message>
        <source>%1% of the packets lost in the last minute</source>
        <translation>%1 % de los paquetes perdidos en el último minuto</translation>
    </message>
    <message>
        <source>No picture yet</source>
        <translation>Todavía no hay imagen</translation>
    </message>
    <message>
        <source>Multicast is silent: a unicast stream stands in</source>
        <translation>El multicast calla: un flujo unicast lo sustituye</translation>
    </message>
    <message>
        <source>Path %1 silent for %2 s</source>
        <translation>Ruta %1 en silencio desde hace %2 s</translation>
    </message>
    <message>
        <source>The network delivers the stream without trouble</source>
        <translation>La red entrega el flujo sin problemas</translation>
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
        <translation>Subtítulos</translation>
    </message>
    <message>
        <source>Questions and answers</source>
        <translation>Preguntas y respuestas</translation>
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
        <translation>La aplicación Orvex Multicast no puede funcionar en sesiones remotas.</translation>
    </message>
</context>
<context>
    <name>skins</name>
    <message>
        <source>End</source>
        <translation>Finalizar</translation>
    </message>
    <message>
        <source>Leave</source>
        <translation>Salir</translation>
    </message>
</context>
<context>
    <name>statistics</name>
    <message>
        <source>Latency</source>
        <translation>Latencia</translation>
    </message>
    <message>
        <source>%1 ms</source>
        <translation>%1 ms</translation>
    </message>
    <message>
        <source>Bitrate</source>
        <translation>Tasa de bits</translation>
    </message>
    <message>
        <source>Received</source>
        <translation>Recibidos</translation>
    </message>
    <message>
        <source>%1 packets</source>
        <translation>%1 paquetes</translation>
    </message>
    <message>
        <source>Lost</source>
        <translation>Perdidos</translation>
    </message>
    <message>
        <source>FEC recovered</source>
        <translation>Recuperados (FEC)</translation>
    </message>
    <message>
        <source>Not recovered</source>
        <translation>No recuperados</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Imagen</translation>
    </message>
    <message>
        <source>Frame rate</source>
        <translation>Fotogramas/s</translation>
    </message>
    <message>
        <source>Endpoint</source>
        <translation>Origen</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Posición</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 de %2</translation>
    </message>
    <message>
        <source>Decoder</source>
        <translation>Decodificador</translation>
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
        <translation>Flujo</translation>
    </message>
    <message>
        <source>Colour conversion</source>
        <translation>Conversión de color</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Origen</translation>
    </message>
    <message>
        <source>Path %1</source>
        <translation>Ruta %1</translation>
    </message>
    <message>
        <source>%1, silent for %2 s</source>
        <translation>%1, en silencio desde hace %2 s</translation>
    </message>
    <message>
        <source>%1, %2 packets from another sender ignored</source>
        <translation>%1, %2 paquetes de otro emisor ignorados</translation>
    </message>
    <message>
        <source>Audio track</source>
        <translation>Pista de audio</translation>
    </message>
    <message>
        <source>Encryption</source>
        <translation>Cifrado</translation>
    </message>
    <message>
        <source>Failed authentication</source>
        <translation>Autenticación fallida</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>Encrypted (%1, key %2 of %3)</source>
        <translation>Cifrado (%1, clave %2 de %3)</translation>
    </message>
    <message>
        <source>Encrypted (no key)</source>
        <translation>Cifrado (sin clave)</translation>
    </message>
    <message>
        <source>Not encrypted</source>
        <translation>Sin cifrar</translation>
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
        <translation>Modo de rastreo de paquetes</translation>
    </message>
    <message>
        <source>&lt;Waiting for packets&gt;</source>
        <translation>&lt;Esperando paquetes&gt;</translation>
    </message>
</context>
</TS>
