// GNOME 45 and later load the companion as an ES module. (GNOME 43 and 44 take __init__.js.)
import Clutter from 'gi://Clutter';
import Cogl from 'gi://Cogl';
import Gio from 'gi://Gio';
import GLib from 'gi://GLib';
import Meta from 'gi://Meta';
import Shell from 'gi://Shell';
import St from 'gi://St';
import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';
import {getInputSourceManager} from 'resource:///org/gnome/shell/ui/status/keyboard.js';

import {Companion} from './companion.js';

export default class VavedozaveDaviCompanion extends Extension {
    enable() {
        this._companion = new Companion({Clutter, Cogl, Gio, GLib, Meta, Shell, St, getInputSourceManager});
        this._companion.enable();
    }

    disable() {
        this._companion?.disable();
        this._companion = null;
    }
}
