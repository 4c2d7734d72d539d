// Opens the web channel and starts the interface once the page is loaded.
window.addEventListener('load', function () {
    'use strict';
    window.KXApp.start();
});
