// Pages of the sample-letter and video export.
document.addEventListener("DOMContentLoaded", function () {});
