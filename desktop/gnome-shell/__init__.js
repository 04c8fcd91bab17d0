// GNOME 43 and 44 load an extension through GJS's legacy importer, which takes the symbols of a
// folder's __init__.js before its files: `extension` here is what those versions find as the
// extension's module, so they never parse extension.js, the ES module that later versions load.
// The shared logic is an ES module too, loaded here with import().
/* exported extension */

class LegacyEntry {
    constructor(extension) {
        this._uri = extension.dir.get_child('companion.js').get_uri();
        this._companion = null;
        this._enabled = false;
    }

    enable() {
        this._enabled = true;
        import(this._uri).then(module => {
            if (!this._enabled || this._companion)
                return;
            const {Clutter, Cogl, Gio, GLib, Meta, Shell, St} = imports.gi;
            const {getInputSourceManager} = imports.ui.status.keyboard;
            this._companion = new module.Companion({Clutter, Cogl, Gio, GLib, Meta, Shell, St, getInputSourceManager});
            this._companion.enable();
        }).catch(e => logError(e, 'VavedozaveDavi companion'));
    }

    disable() {
        this._enabled = false;
        this._companion?.disable();
        this._companion = null;
    }
}

var extension = {
    init: meta => new LegacyEntry(meta),
};
