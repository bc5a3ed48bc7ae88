.pragma library

// The window's volume scale: the slider runs from silent to full, and the program, the native
// player and the console line "setVolume(<value>)" all take their volume from it.

var silent = 0
var full = 100
// Where the volume starts, and where unmuting returns to when nothing else was heard.
var usual = 50

// The native player's volume (0 to 1) for a value of the scale.
function playerVolume(value) {
    return value / full
}

// One press of Up or Down, or one notch of the mouse wheel.
var step = 5

// The value steps of the scale away from value, kept within the scale.
function stepped(value, steps) {
    return Math.min(full, Math.max(silent, value + steps * step))
}

// A usual notch of the mouse wheel, in eighths of a degree.
var notch = 120

// turn: the wheel's turn in eighths of a degree, with what was left of earlier turns. The whole
// steps it makes, and what is left for the next turn (a touchpad's small turns add up).
function wheelSteps(turn) {
    var steps = turn > 0 ? Math.floor(turn / notch) : Math.ceil(turn / notch)
    return { steps: steps, rest: turn - steps * notch }
}
