.pragma library

// The looks orvex_set_skin accepts, in the order its refusal lists them. root: the window, whose
// colour and width properties give each look's toolbar colour and quit button. Besides them a look
// has the colours of the volume slider (accent: the part up to the thumb; track: the rest; thumb),
// each at least 3:1 against its toolbar, the toolbar's top edge (none when transparent), and the
// ink of what the toolbar writes itself (the track buttons' labels), that of the skin's icons.
function looks(root) {
    var darkTrack = "#8a8a8a", lightTrack = "#757575"
    return {
        "zoom": { prefix: "zoom", color: root.zoom_black, quitWidth: root.zoom_quit_button_width,
                  quitLabel: qsTr("End"), accent: "#2d8cff", track: darkTrack, thumb: "#ffffff", edge: "transparent",
                  ink: "#e8e8e8" },
        "microsoft": { prefix: "msteams", color: root.microsoft_black, quitWidth: root.microsoft_quit_button_width,
                       quitLabel: qsTr("Leave"), accent: "#7b83eb", track: darkTrack, thumb: "#ffffff", edge: "transparent",
                       ink: "#e6e6e6" },
        "webex": { prefix: "webex_light", color: root.webex_white, quitWidth: root.std_quit_button_width,
                   quitLabel: "", accent: "#0a6fa3", track: lightTrack, thumb: "#0a6fa3", edge: "transparent",
                   ink: "#1f1f1f" },
        "google": { prefix: "google", color: root.pure_white, quitWidth: root.std_quit_button_width,
                    quitLabel: "", accent: "#1a73e8", track: lightTrack, thumb: "#1a73e8", edge: "#dadce0",
                    ink: "#3c4043" },
        // The webcast look: webex's colours under a broadcaster's red edge and slider.
        "webcast": { prefix: "webex_light", color: root.webex_white, quitWidth: root.std_quit_button_width,
                     quitLabel: "", accent: "#c2185b", track: lightTrack, thumb: "#c2185b", edge: "#c2185b",
                     ink: "#1f1f1f" }
    }
}
