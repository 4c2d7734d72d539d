// The entry page: picks the interface generation the device asks for and moves on to it.
(function () {
    'use strict';
    var params = new URLSearchParams(window.location.search);
    var uiType = parseInt(params.get('UiType'), 10);
    if (isNaN(uiType)) {
        uiType = 40;
    }
    if (uiType === 52) {
        uiType = 50;
    }
    var tree = uiType === 50 ? 'www5' : 'www4';
    window.location.replace(tree + '/index.html?UiType=' + uiType);
}());
