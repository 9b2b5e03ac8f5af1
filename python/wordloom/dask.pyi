import os
from typing import Any, Iterable, Optional, Union

def convert(
    paths: Iterable[Union[str, os.PathLike[str]]],
    to: str,
    outdir: Union[str, os.PathLike[str]],
    client: Optional[Any] = None,
    *,
    password_file: Optional[Union[str, os.PathLike[str]]] = None,
    overwrite: bool = False,
    **options: Any,
) -> list[dict[str, Any]]: ...
