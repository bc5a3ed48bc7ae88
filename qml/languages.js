.pragma library

// A language's name in its own words ("Deutsch", "Français", "Español") from its ISO 639 code,
// else the code. The language is named without the country that Qt names for some ("American
// English", "español de España").
function nativeName(code) {
    if (code === "en")
        return "English"
    var locale = Qt.locale(code)
    var name = locale.name.indexOf(code) === 0 ? locale.nativeLanguageName : ""
    if (name && locale.nativeCountryName && name.indexOf(locale.nativeCountryName) > 0)
        name = name.split(" ")[0]
    return name ? name.charAt(0).toUpperCase() + name.slice(1) : code
}
